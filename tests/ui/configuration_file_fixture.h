#pragma once
// Configuration files for the window's tests: the file dialog's filter, the default
// driver's file as the window's save writes it, and writing a file into a test folder.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace qdr::test {

inline const QString kConfigurationFilter = QStringLiteral("Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||");

// the default driver's values, as a save writes them into a new file
inline const QByteArray kDefaultConfiguration =
    "[setup]\r\nmode_0=15\r\nmode_1=64\r\nchannels=4\r\ndimm_ch1=2048\r\ndimm_ch2=2048\r\ndimm_ch3=2048\r\n"
    "dimm_ch4=2048\r\ncurrent_ch1=70\r\ncurrent_ch2=70\r\ncurrent_ch3=70\r\ncurrent_ch4=70\r\naddress_i2c=32\r\n"
    "address_dmx=1\r\n";

// The file name in folder with content; its path, or empty when it could not be written.
inline QString WriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& content) {
  const QString path = folder.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return {};
  return path;
}

}  // namespace qdr::test
