#pragma once
// Text fields that take a pointer's room, for the fields of which a library holds tens of
// thousands. Each reads as the const QString it holds (an empty one when it holds none), so that
// it is passed, compared and assigned as a QString is; an empty text assigned to it is held as
// none (null).
//
// CompactText: a QString of its own once it holds text; for the fields that most songs leave
// empty (the service's keys and the network address of a local file).
// PooledText: the text held once in a pool for the whole run, which every field of that text
// shares; for the fields with a few values among all songs (genre, channel text). Any thread.

#include <QString>
#include <QStringView>
#include <memory>
#include <utility>

class CompactText {
 public:
  CompactText() = default;
  CompactText(const CompactText& other) { Set(other.Str()); }
  CompactText(CompactText&&) noexcept = default;
  CompactText& operator=(const CompactText& other) {
    if (this != &other) Set(other.Str());
    return *this;
  }
  CompactText& operator=(CompactText&&) noexcept = default;
  ~CompactText() = default;

  CompactText& operator=(const QString& text) {
    Set(text);
    return *this;
  }
  CompactText& operator=(QString&& text) {
    Set(std::move(text));
    return *this;
  }

  operator const QString&() const { return Str(); }
  operator QStringView() const { return Str(); }
  const QString& Str() const { return m_text ? *m_text : Empty(); }
  bool isEmpty() const { return !m_text; }
  void clear() { m_text.reset(); }

 private:
  static const QString& Empty() {
    static const QString none;
    return none;
  }
  template <class Text>
  void Set(Text&& text) {
    if (text.isEmpty()) m_text.reset();
    else if (m_text) *m_text = std::forward<Text>(text);
    else m_text = std::make_unique<QString>(std::forward<Text>(text));
  }

  std::unique_ptr<QString> m_text;
};

inline bool operator==(const CompactText& a, const CompactText& b) { return a.Str() == b.Str(); }
inline bool operator==(const CompactText& a, const QString& b) { return a.Str() == b; }
inline bool operator==(const CompactText& a, QStringView b) { return a.Str() == b; }

class PooledText {
 public:
  PooledText& operator=(const QString& text) {
    m_text = text.isEmpty() ? nullptr : Pooled(text);
    return *this;
  }

  operator const QString&() const { return Str(); }
  operator QStringView() const { return Str(); }
  const QString& Str() const { return m_text ? *m_text : Empty(); }
  bool isEmpty() const { return !m_text; }
  void clear() { m_text = nullptr; }

 private:
  static const QString& Empty();
  // The pool's text equal to `text`, added when new.
  static const QString* Pooled(const QString& text);

  const QString* m_text = nullptr;
};

inline bool operator==(const PooledText& a, const PooledText& b) { return a.Str() == b.Str(); }
inline bool operator==(const PooledText& a, const QString& b) { return a.Str() == b; }
inline bool operator==(const PooledText& a, QStringView b) { return a.Str() == b; }
