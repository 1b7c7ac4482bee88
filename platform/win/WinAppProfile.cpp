// The application object's profile, kept by the OS layer.

#include "platform/os/AppProfile.h"
#include "platform/win/WinApp.h"

// Stores the key and drops the cached profile, so the next Profile() call builds a new one from
// the new settings. Both methods take the same lock, so the key, the name and the reset take
// effect together.
void CWinApp::SetRegistryKey(const QString& lpszRegistryKey) {
  std::lock_guard lock(m_profileLock);
  m_pszRegistryKey = lpszRegistryKey;
  // A profile name set earlier gives way to the application name.
  m_pszProfileName = m_pszAppName;
  m_profile.reset();
}

// Builds the profile on first use and keeps it in m_profile, which owns it; the returned reference
// is good until the next SetRegistryKey.
os::AppProfile& CWinApp::Profile() {
  std::lock_guard lock(m_profileLock);
  if (!m_profile) {
    m_profile = std::make_unique<os::AppProfile>(m_pszProfileName.isEmpty() ? m_pszAppName : m_pszProfileName);
    if (!m_pszRegistryKey.isEmpty()) m_profile->SetRegistryKey(m_pszRegistryKey);
  }
  return *m_profile;
}

UINT CWinApp::GetProfileInt(const QString& lpszSection, const QString& lpszEntry, int nDefault) {
  return Profile().GetProfileInt(lpszSection, lpszEntry, nDefault);
}

BOOL CWinApp::WriteProfileInt(const QString& lpszSection, const QString& lpszEntry, int nValue) {
  return Profile().WriteProfileInt(lpszSection, lpszEntry, nValue);
}

QString CWinApp::GetProfileString(const QString& lpszSection, const QString& lpszEntry,
                                  const QString& lpszDefault) {
  return Profile().GetProfileString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::WriteProfileString(const QString& lpszSection, const QString& lpszEntry,
                                 const QString& lpszValue) {
  return Profile().WriteProfileString(lpszSection, lpszEntry, lpszValue);
}

// A literal nullptr selects this overload, so the profile receives nullptr itself and not a
// QString made from it.
BOOL CWinApp::WriteProfileString(const QString& lpszSection, const QString& lpszEntry, std::nullptr_t) {
  return Profile().WriteProfileString(lpszSection, lpszEntry, nullptr);
}

BOOL CWinApp::WriteProfileString(const QString& lpszSection, std::nullptr_t, std::nullptr_t) {
  return Profile().WriteProfileString(lpszSection, nullptr, nullptr);
}
