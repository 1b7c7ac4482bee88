#include "SinkInputProbe.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/volume.h>

#include <QDeadlineTimer>

namespace {

// Guards against a server that does not answer, not measures of its speed.
constexpr int kGuardMs = 20000;

}  // namespace

SinkInputProbe::SinkInputProbe(const QString& address) {
  m_loop = pa_mainloop_new();
  if (!m_loop) return;
  pa_context* context = pa_context_new(pa_mainloop_get_api(m_loop), "probe");
  if (!context) return;
  const QByteArray server = address.toUtf8();
  if (pa_context_connect(context, server.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      !RunUntil([context] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) ||
                                   pa_context_get_state(context) == PA_CONTEXT_READY; }) ||
      pa_context_get_state(context) != PA_CONTEXT_READY) {
    pa_context_unref(context);
    return;
  }
  m_context = context;
}

SinkInputProbe::~SinkInputProbe() {
  if (m_context) {
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
  }
  if (m_loop) pa_mainloop_free(m_loop);
}

std::uint32_t SinkInputProbe::VolumeOf(double linear) { return pa_sw_volume_from_linear(linear); }

template <typename Done>
bool SinkInputProbe::RunUntil(Done done) {
  const QDeadlineTimer guard(kGuardMs);
  while (!done()) {
    if (guard.hasExpired()) return false;
    // Up to the next event, at most 10 ms, so that the guard is looked at.
    if (pa_mainloop_prepare(m_loop, 10000) < 0 || pa_mainloop_poll(m_loop) < 0 || pa_mainloop_dispatch(m_loop) < 0) {
      return false;
    }
  }
  return true;
}

std::optional<SinkInputProbe::Stream> SinkInputProbe::StreamOf(qint64 pid) {
  if (!m_context) return std::nullopt;
  struct Query {
    QByteArray pid;
    std::optional<Stream> found;
    bool done = false;
  } query{QByteArray::number(pid), std::nullopt, false};
  pa_operation* operation = pa_context_get_sink_input_info_list(
      m_context,
      [](pa_context*, const pa_sink_input_info* info, int last, void* data) {
        auto* asked = static_cast<Query*>(data);
        if (last) {
          asked->done = true;
          return;
        }
        const char* owner = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        if (asked->found || !owner || asked->pid != owner) return;
        asked->found = Stream{info->corked != 0, info->volume.channels > 0 ? info->volume.values[0] : 0u,
                              info->buffer_usec, info->sink_usec};
      },
      &query);
  if (!operation) return std::nullopt;
  const bool answered = RunUntil([&query] { return query.done; });
  if (!answered) pa_operation_cancel(operation);
  pa_operation_unref(operation);
  return answered ? query.found : std::nullopt;
}
