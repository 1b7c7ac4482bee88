#pragma once
// The lyrics of the current song: LRC text read into timed lines sorted by time.
//
// One object, owned by the controller, is shared by the main window's line timer and the two
// lyric views. Threading: user-interface thread only; there is no lock.
//
// LRC text: one line per lyric line, each with one or more time tags "[mm:ss.xx]" or
// "[mm:ss]" in front of the text; an offset line "[DeltalTime:<ms>]" moves every line earlier
// by that many milliseconds (negative: later). Every other line is ignored.

#include <QList>
#include <QString>

class CVTMediaData;
class IMedia;

// One line of lyrics.
struct CLyrics_Struct {
  int nTime = 0;     // milliseconds from the start of the song
  QString strText;   // may be empty
};

class CLyrics {
 public:
  // Closing entries that every model with timed lines ends with.
  static constexpr int kClosingTime = 5990000;  // 99 min 50 s, empty text
  static constexpr int kNoteTime = 5999999;     // last millisecond below 100 min, the source note
  // The single entry of a text without timed lines.
  static constexpr int kNoLyricsTime = 99999;

  // `pMediaData` is the library whose lyrics table adjusted texts go to (not owned; it outlives
  // the model). NULL keeps adjusted texts in the song item only.
  explicit CLyrics(CVTMediaData* pMediaData = nullptr);
  virtual ~CLyrics();
  CLyrics(const CLyrics&) = delete;
  CLyrics& operator=(const CLyrics&) = delete;

  // Removes every line and lets go of the song they were loaded for.
  void Clear();

  // Replaces the lines with those of an LRC text, the lyrics of `pMedia` (may be NULL; the model
  // keeps a reference until the next load, Clear or its end). A null or empty text leaves the
  // model as it was. The text's offset is applied to the lines once here; then m_bReady is 1.
  void LoadText(const QString& text, IMedia* pMedia = nullptr);
  // The song of the loaded lines (no reference added), or NULL.
  IMedia* GetMedia() const { return m_pMedia; }

  // Copies the characters from `start` up to the first NUL, CR or LF (or the end) into `line`
  // and returns the units consumed: the copied count + 1 at LF, + 2 otherwise (a CR passes
  // over the character after it).
  static qsizetype ReadLine(const QString& text, qsizetype start, QString& line);
  // Reads one line: an offset line, a line of time tags, or nothing.
  void ParseLine(const QString& line);
  // Sorts the lines and adds the closing entries (or the no-lyrics entry).
  void Finish();

  // Moves the lines earlier by `amount` ms (negative: later). A line at 0 with empty text
  // stays; a line earlier than a positive amount goes to 0; the last entry never moves.
  void ShiftTimes(int amount);

  // Index of the line current at `time` ms: 0 up to the first line's time, the last index after
  // the last line's; -1 without lines.
  int FindLine(unsigned int time) const;

  // The lines as LRC text with the accumulated adjustment (ms) folded into its offset line; the
  // lines get back the text's own times and m_nOffset becomes 0. Empty, with the model
  // unchanged, when the model holds no timed line.
  QString WriteAdjusted(int adjustment);
  // WriteAdjusted, then the text goes to the song the lines were loaded for (its lyrics, marked
  // loaded) and, for a song of the library that is not temporary, into its existing row of the
  // lyrics table (no row is added). Nothing is stored without that song or without timed lines;
  // a failed update is traced, not reported.
  void SaveAdjusted(int adjustment);

  // True when the lines came from timed lines of a text (not the no-lyrics entry, not empty).
  bool HasTimedLines() const;

  // The loaded text's offset in ms. LoadText has already shifted the lines by it, exactly once;
  // the views must not shift by it again (a start also comes after every pause and stall).
  // WriteAdjusted folds it back into the offset line it writes.
  int m_nOffset = 0;
  QList<CLyrics_Struct> m_arrLines;   // the timed lines, sorted after Finish
  int m_nLastIndex = 0;               // while reading: lines read; after Finish: the last index
  int m_nCurLine = 0;                 // line being sung; the timer and the views keep it in range
  // 1 once LoadText has filled the lines (offset applied): the views may start their displays.
  // 0 after construction and Clear.
  int m_bReady = 0;

 private:
  void AppendLine(int time, const QString& text);
  void ReleaseMedia();

  CVTMediaData* m_pMediaData;
  IMedia* m_pMedia = nullptr;  // one reference held
};
