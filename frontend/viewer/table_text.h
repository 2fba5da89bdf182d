#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kivo::gui {

/// A text of the result tables as a string: the tables are Windows-1252, read as Latin-1.
inline QString TableText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

/// A string as the result tables write it (Latin-1 for Windows-1252).
inline std::string TableBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

}  // namespace kivo::gui
