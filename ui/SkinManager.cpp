/*
 * Holds the loaded skin and pushes its colours outward. LoadSkin and RedrawAllControls both end in
 * Apply, which filters a copy of the skin's table and hands it to the window layer and, if the
 * option is set, to Qt as palette and style sheet. The stored skin is never filtered, so repeated
 * calls do not shift colours twice.
 */
#include "ui/SkinManager.h"

#include "core/Trace.h"
#include "platform/win/SysColors.h"
#include "platform/win/Wnd.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QWidget>

namespace {

// Null without an application object, and also when it is a plain QCoreApplication, which has no
// palette or style sheet.
QApplication* WidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

}  // namespace

CSkinManager::CSkinManager(bool systemColorSource) : m_systemColorSource(systemColorSource) {}

CSkinManager::~CSkinManager() {
  // Mirrors the condition under which Apply installs the provider, so other managers leave it
  // alone.
  if (m_systemColorSource && m_skin) win::SetSystemColorProvider(nullptr);
}

BOOL CSkinManager::LoadSkin(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    TraceA("skin: cannot read %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
    return FALSE;
  }
  QString error;
  std::optional<SkinFile> skin = ParseSkinFile(QString::fromUtf8(file.readAll()), &error);
  if (!skin) {
    TraceA("skin: %s: %s", qUtf8Printable(path), qUtf8Printable(error));
    return FALSE;
  }
  // Replaced only after a complete parse, which is how a failed load keeps the current skin.
  m_skin = std::move(skin);
  Apply();
  return TRUE;
}

void CSkinManager::AddColorFilter(CSkinManagerColorFilter* filter) {
  if (filter) m_filters.emplace_back(filter);
}

void CSkinManager::RemoveColorFilters() { m_filters.clear(); }

COLORREF CSkinManager::FilterColor(COLORREF colour) const {
  // Each filter changes the local copy in place, so one filter's result is the next one's input.
  for (const auto& filter : m_filters) filter->ApplyColorFilter(colour);
  return colour;
}

void CSkinManager::RedrawAllControls() {
  Apply();
  if (WidgetApplication())
    for (QWidget* widget : QApplication::allWidgets()) widget->update();
}

COLORREF CSkinManager::GetSysColor(int index) const {
  if (index < 0 || index >= kSysColorCount) return 0;
  return m_skin ? m_skin->sysColors[index] : win::SystemColor(index);
}

void CSkinManager::Apply() const {
  if (!m_skin) return;
  SysColorTable colours = m_skin->sysColors;
  for (COLORREF& c : colours) c = FilterColor(c);
  // The standard controls draw in the theme, as everything else the manager draws. A copy of
  // the table: the window layer may ask from any thread.
  if (m_systemColorSource) win::SetSystemColorProvider([colours](int index) { return colours[index]; });
  QApplication* app = WidgetApplication();
  if (!app || !(m_applyOptions & kSkinApplyToApplication)) return;
  // Starting from the style's standard palette, not the current one, keeps roles set by a previous
  // skin from lingering.
  QApplication::setPalette(BuildPalette(m_skin->palette, colours, QApplication::style()->standardPalette()));
  app->setStyleSheet(ExpandStyleSheet(m_skin->styleSheet, colours));
}

void CSkinManager::RemoveWindow(HWND hwnd) {
  CWnd* window = CWnd::FromHandlePermanent(hwnd);
  QWidget* widget = window ? window->GetWidget() : nullptr;
  // A palette of the widget's own is not replaced by the application's.
  if (widget) widget->setPalette(QApplication::style()->standardPalette());
}

CSkinManager* SkinManager() {
  static CSkinManager manager(true);
  return &manager;
}

// Goes through the window layer, so it sees filtered colours, unlike the member of the same name.
COLORREF GetSysColor(int index) { return win::SystemColor(index); }
