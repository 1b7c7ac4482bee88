#include "media/LibraryLoad.h"

#include "media/VTMediaData.h"

#include <future>
#include <mutex>
#include <pthread.h>

CLibraryLoad::~CLibraryLoad() { Join(); }

void CLibraryLoad::Start(CVTMediaData& library) {
  if (m_thread.joinable()) return;
  std::promise<void> locked;
  std::future<void> lockTaken = locked.get_future();
  m_thread = std::thread([&library, &locked] {
    pthread_setname_np(pthread_self(), "library load");
    std::lock_guard<CVTMediaData> guard(library);
    locked.set_value();
    library.LoadAtStart();
  });
  // From here on a locked library operation waits for the read.
  lockTaken.wait();
}

void CLibraryLoad::Join() {
  if (m_thread.joinable()) m_thread.join();
}
