#include "platform/qt/settings_file.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/blanks.h"
#include "platform/regular_file.h"
#include "platform/text_encoding.h"
#include "platform/user_folders.h"

namespace quira::platform {
namespace {

// Why text is no settings file, or empty when each of its lines is one that an INI file holds.
std::string WhyNoSettings(const std::string& text) {
  if (text.find('\0') != std::string::npos) return "it holds NUL bytes, it is no settings file";
  if (!IsValidUtf8(text.data(), text.size())) return "it is not UTF-8 text, it is no settings file";
  std::size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++number;
    const std::string_view line = Trim(std::string_view(text).substr(start, end - start), kWhiteSpace);
    start = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') continue;
    if (line.find('=') != std::string_view::npos && line.front() != '=') continue;
    return "line " + std::to_string(number) + " is no setting, it is no settings file";
  }
  return {};
}

// The whole file, or why it cannot be read; a missing file reads as nothing.
std::string ReadWhole(const std::string& path, std::string& text) {
  const RegularFile file(path.c_str());
  // No file there, nor a folder for it (a file in the folder's place): nothing was kept. A write then
  // says why it cannot keep anything.
  if (!file.open())
    return file.openError() == ENOENT || file.openError() == ENOTDIR ? std::string() : file.whyNotOpen();
  char buffer[16384];
  for (;;) {
    const ssize_t n = file.Read(buffer, sizeof buffer);
    if (n < 0) return std::strerror(errno);
    if (n == 0) return {};
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > SettingsFile::kMaxSettingsBytes) {
      return "it is larger than " + std::to_string(SettingsFile::kMaxSettingsBytes / 1024) +
             " KiB, it is no settings file";
    }
  }
}

}  // namespace

std::optional<std::string> SettingsFile::DefaultPath() {
  const std::optional<std::string> config = ConfigFolder();
  if (!config) return std::nullopt;
  return *config + "/quira10/quira10.conf";
}

SettingsRead SettingsFile::Load() const {
  SettingsRead read;
  std::string text;
  read.failure = ReadWhole(path_, text);
  if (read.failure.empty() && text.empty()) return read;
  if (read.failure.empty()) read.failure = WhyNoSettings(text);
  if (!read.failure.empty()) return read;
  const QSettings settings(QFile::decodeName(path_.c_str()), QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) {
    read.failure = settings.status() == QSettings::FormatError ? "it is no settings file" : "it cannot be read";
    return read;
  }
  for (const QString& key : settings.allKeys()) {
    // A value with a comma that no quotes hold reads as a list; its text is the value all the same.
    const QVariant value = settings.value(key);
    const QString text =
        value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
    read.values[key.toStdString()] = text.toStdString();
  }
  return read;
}

std::string SettingsFile::Save(const SettingsValues& values) const {
  const QString path = QFile::decodeName(path_.c_str());
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    const int error = errno;
    return QFile::encodeName(folder).toStdString() + ": " + std::strerror(error != 0 ? error : EACCES);
  }
  QSettings settings(path, QSettings::IniFormat);
  settings.clear();
  for (const auto& [key, value] : values) settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
  settings.sync();
  if (settings.status() == QSettings::NoError) return {};
  // QSettings says only that it failed; the folder or the file says why.
  const std::string where = QFile::encodeName(folder).toStdString();
  if (::access(where.c_str(), W_OK) != 0) return where + ": " + std::strerror(errno);
  if (::access(path_.c_str(), F_OK) == 0 && ::access(path_.c_str(), W_OK) != 0) {
    return path_ + ": " + std::strerror(errno);
  }
  return path_ + ": it cannot be written";
}

}  // namespace quira::platform
