#include "core/UnsavedChanges.h"

#include "platform/os/Drives.h"

#include <QFileInfo>
#include <cstdint>

namespace {

constexpr std::uint64_t kNearlyFull = 256 * 1024;

unsigned Bit(UnsavedKind kind) { return 1u << static_cast<unsigned>(kind); }

}  // namespace

CUnsavedChanges& CUnsavedChanges::Instance() {
  static CUnsavedChanges changes;
  return changes;
}

void CUnsavedChanges::SetReport(std::function<void(SaveFailure)> report) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_report = std::move(report);
  m_outstanding = 0;
  m_told = false;
}

void CUnsavedChanges::Failed(UnsavedKind kind, SaveFailure why) {
  std::function<void(SaveFailure)> report;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_outstanding |= Bit(kind);
    if (m_told) return;
    m_told = true;
    report = m_report;
  }
  if (report) report(why);
}

void CUnsavedChanges::Saved(UnsavedKind kind) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_outstanding &= ~Bit(kind);
  if (m_outstanding == 0) m_told = false;
}

bool CUnsavedChanges::IsOutstanding(UnsavedKind kind) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return (m_outstanding & Bit(kind)) != 0;
}

bool IsNearlyFull(const QString& folder) {
  std::uint64_t available = 0;
  return os::GetDiskFreeSpaceEx(folder, &available, nullptr, nullptr) && available < kNearlyFull;
}

SaveFailure WriteFailureOf(const QString& path) {
  const QFileInfo file(path);
  const QFileInfo folder(file.absolutePath());
  if (IsNearlyFull(folder.absoluteFilePath())) return SaveFailure::DiskFull;
  if (folder.isDir() && (!folder.isWritable() || (file.exists() && !file.isWritable()))) return SaveFailure::NoRights;
  return SaveFailure::WriteError;
}
