#pragma once
// Our skin manager: draws the standard controls from the skin file "sonvia.skin" by giving the
// application its palette and style sheet, and makes the skin's system colours the ones the
// window layer and GetSysColor answer. Colour filters (the colour theme) shift every colour of
// the palette, the style sheet and the window layer's system colours before they are applied;
// the manager's own GetSysColor answers the skin's colours as drawn.
//
// Threading: user-interface thread only, except the free GetSysColor.

#include "ui/SkinFile.h"
#include "platform/win/WinTypes.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A colour hook: every colour the skin manager applies passes through each filter in turn.
class CSkinManagerColorFilter {
 public:
  CSkinManagerColorFilter() = default;
  virtual ~CSkinManagerColorFilter() = default;
  CSkinManagerColorFilter(const CSkinManagerColorFilter&) = delete;
  CSkinManagerColorFilter& operator=(const CSkinManagerColorFilter&) = delete;
  virtual void ApplyColorFilter(COLORREF& colour) = 0;
};

// Apply option: the skin's palette and style sheet go to the application. Without it a loaded
// skin only answers GetSysColor.
constexpr DWORD kSkinApplyToApplication = 0x1;

class CSkinManager {
 public:
  // The program's manager (SkinManager()) is the source of the system colours; others (tests,
  // tools) only answer their own GetSysColor.
  explicit CSkinManager(bool systemColorSource = false);
  ~CSkinManager();
  CSkinManager(const CSkinManager&) = delete;
  CSkinManager& operator=(const CSkinManager&) = delete;

  // Reads and applies a skin file. FALSE, with the reason in the narrow trace, when the file
  // cannot be read or is not a well-formed skin; the skin in use then stays.
  BOOL LoadSkin(const QString& path);
  bool IsSkinLoaded() const { return m_skin.has_value(); }

  DWORD GetApplyOptions() const { return m_applyOptions; }
  void SetApplyOptions(DWORD options) { m_applyOptions = options; }
  // Every window of the player lives on the user-interface thread, which is skinned from the
  // start; the flag is kept for callers that ask.
  void SetAutoApplyNewThreads(BOOL autoApply) { m_autoApplyNewThreads = autoApply; }
  BOOL GetAutoApplyNewThreads() const { return m_autoApplyNewThreads; }

  // Takes ownership of `filter`; it acts from the next RedrawAllControls on.
  void AddColorFilter(CSkinManagerColorFilter* filter);
  void RemoveColorFilters();
  // `colour` through every filter, in the order they were added.
  COLORREF FilterColor(COLORREF colour) const;

  // Applies the skin again with the current filters (when the apply option is set and an
  // application object exists) and repaints every widget.
  void RedrawAllControls();

  // The window draws itself: it keeps the standard palette whatever skin is applied later.
  void RemoveWindow(HWND hwnd);

  // The skin's system colour of index 0 to 30 (without filters); before any skin is loaded the
  // window layer's; 0 for any other index, as Win32 answers.
  COLORREF GetSysColor(int index) const;

 private:
  void Apply() const;

  std::optional<SkinFile> m_skin;
  std::vector<std::unique_ptr<CSkinManagerColorFilter>> m_filters;
  bool m_systemColorSource;
  DWORD m_applyOptions = 0;
  BOOL m_autoApplyNewThreads = TRUE;
};

// The program's skin manager.
CSkinManager* SkinManager();

// The system colour of `index`: the program's skin once loaded (through its filters), else the
// standard scheme; 0 for an index outside 0 to 30. Any thread.
COLORREF GetSysColor(int index);
