// The main window at any size: its controls follow the edges their layout entries anchor them
// to, the content area between the search row and the bottom edge takes what the window gains
// or loses, and so does the progress bar, with the remaining time after it.

#include "windows/VelotuneDlg.h"

#include "ui/SSplitter.h"
#include "ui/SkinPosManage.h"
#include "ui/VTUIRender.h"
#include "windows/ListInfoWnd.h"
#include "windows/MainWindowRules.h"

namespace {

// The place of a control of the main window `extra` pixels wider than its layout: the progress
// bar widens by it and the remaining time after it moves along; the others keep the place the
// layout gives them.
CRect WidenedPlace(UINT id, const CRect& place, int extra) {
  if (extra <= 0) return place;
  if (id == CVelotuneDlg::kIdProgress) return CRect(place.left, place.top, place.right + extra, place.bottom);
  if (id == CVelotuneDlg::kIdRemaining) return CRect(place.left + extra, place.top, place.right + extra, place.bottom);
  return place;
}

}  // namespace

CSize CVelotuneDlg::LayoutSize() const {
  if (const SkinPosEntry* window = CSkinPosManage::GetInstance()->GetEntry(static_cast<int>(IDD)))
    return CSize(window->width, window->height);
  CRect client;
  GetClientRect(&client);
  return client.Size();
}

CRect CVelotuneDlg::ContentRect() {
  CRect client;
  GetClientRect(&client);
  return StretchWithWindow(CVTUIRender::LayoutRect(this, kIdSplitMain), LayoutSize(), client.Size());
}

void CVelotuneDlg::PlaceLayout() {
  const CSkinPosManage* layout = CSkinPosManage::GetInstance();
  CRect client;
  GetClientRect(&client);
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(child);
    const SkinPosEntry* entry = layout->GetEntry(id);
    // The panes of the content area are placed by their splitters.
    if (!entry || entry->wndId != static_cast<int>(IDD) || id == kIdSplitMain || id == kIdTree || id == kIdSongList ||
        id == kIdPageView)
      continue;
    CRect place;
    layout->CalcRect(&client, &place, id);
    place = WidenedPlace(static_cast<UINT>(id), place, client.Width() - LayoutSize().cx);
    CRect now;
    ::GetWindowRect(child, &now);
    ScreenToClient(&now);
    if (now != place) ::MoveWindow(child, place.left, place.top, place.Width(), place.Height(), TRUE);
  }

  if (!m_splitMain || !m_splitMain->m_hWnd) return;
  // The splitters keep the tree's width and the song list's height; the list-info bar under the
  // list keeps its own height instead, and the list takes the rest.
  const bool infoShown = m_pListInfoWnd && m_pListInfoWnd->m_hWnd && (m_pListInfoWnd->GetStyle() & WS_VISIBLE);
  const int infoHeight = infoShown ? m_splitList->BottomRect().Height() : 0;
  const CRect content = ContentRect();
  m_splitMain->MoveWindow(&content);
  if (infoHeight > 0) {
    CRect list;
    m_splitList->GetClientRect(&list);
    m_splitList->SetSplitPos(list.bottom - infoHeight);
  }
}
