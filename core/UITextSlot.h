#pragma once
// One slot of the UI text table: a pointer to a constant UTF-16 text, empty until filled.

#include <QString>
#include <QStringView>
#include <string>

class UITextSlot {
 public:
  constexpr UITextSlot() = default;
  constexpr UITextSlot& operator=(const char16_t* text) {
    m_text = text;
    return *this;
  }

  constexpr bool IsEmpty() const { return m_text == nullptr; }
  constexpr const char16_t* Data() const { return m_text; }
  QStringView View() const {
    return m_text ? QStringView(m_text, static_cast<qsizetype>(std::char_traits<char16_t>::length(m_text)))
                  : QStringView();
  }
  // No copy of the characters: the text lives as long as the program.
  QString Str() const {
    const QStringView v = View();
    return QString::fromRawData(v.data(), v.size());
  }
  operator QString() const { return Str(); }

 private:
  const char16_t* m_text = nullptr;
};
