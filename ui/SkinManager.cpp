#include "ui/SkinManager.h"

#include "core/Trace.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QWidget>

namespace {

// The standard scheme of the desktop the player was designed on, as 0xRRGGBB by index.
constexpr unsigned kStandardScheme[kSysColorCount] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

COLORREF FromRgb(unsigned rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

QApplication* WidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

}  // namespace

CSkinManager::CSkinManager() = default;
CSkinManager::~CSkinManager() = default;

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
  m_skin = std::move(skin);
  Apply();
  return TRUE;
}

void CSkinManager::AddColorFilter(CSkinManagerColorFilter* filter) {
  if (filter) m_filters.emplace_back(filter);
}

void CSkinManager::RemoveColorFilters() { m_filters.clear(); }

COLORREF CSkinManager::FilterColor(COLORREF colour) const {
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
  return m_skin ? m_skin->sysColors[index] : FromRgb(kStandardScheme[index]);
}

void CSkinManager::Apply() const {
  QApplication* app = WidgetApplication();
  if (!m_skin || !app || !(m_applyOptions & kSkinApplyToApplication)) return;
  SysColorTable colours = m_skin->sysColors;
  for (COLORREF& c : colours) c = FilterColor(c);
  QApplication::setPalette(BuildPalette(m_skin->palette, colours, QApplication::style()->standardPalette()));
  app->setStyleSheet(ExpandStyleSheet(m_skin->styleSheet, colours));
}

CSkinManager* SkinManager() {
  static CSkinManager manager;
  return &manager;
}

COLORREF GetSysColor(int index) { return SkinManager()->GetSysColor(index); }
