/*
 * Maps recognised input formats to data source codes and heading names, and splits the files of
 * one automatic-mode addition into those fitting the list and those rejected. SelectFittingFiles
 * fixes the list's format: the first recognised listed file, or else the first recognised chosen
 * file. RejectedFilesMessage names that format through DataSourceOfFormat and
 * DataSourceFormatName.
 */
#include "frontend/input_format_rules.h"

#include <QDir>

#include "common/code_tables.h"

namespace kivo::gui {

int DataSourceOfFormat(InputFormat format) {
    switch (format) {
        case InputFormat::Toxswa553Out:
            return toxswa_out_data_553;
        case InputFormat::Toxswa443Out:
            return toxswa_out_data;
        case InputFormat::ToxswaCwa:
            return toxswa_data;
        case InputFormat::Concentration:
            return conc_data;
        // An unrecognised format falls out of the switch to -1, for which DataSourceFormatName
        // returns an empty string.
        case InputFormat::NotRecognised:
            break;
    }
    return -1;
}

bool TimeOptionApplies(int dataSource) {
    return dataSource == toxswa_out_data;
}

QString DataSourceFormatName(int dataSource) {
    switch (dataSource) {
        case toxswa_data:
            return QStringLiteral("TOXSWA .cwa");
        case conc_data:
            return QStringLiteral("concentration files");
        case toxswa_out_data:
            return QStringLiteral("TOXSWA 4.4.3 .out");
        case toxswa_out_data_553:
            return QStringLiteral("TOXSWA 5.5.3 .out");
        default:
            return {};
    }
}

FittingFiles SelectFittingFiles(const QStringList& listed, const QStringList& chosen,
                                const std::function<InputFormat(const QString&)>& detect) {
    FittingFiles files;
    // Stops at the first recognised listed file; when none is recognised, the format stays
    // NotRecognised.
    for (const QString& path : listed) {
        files.format = detect(path);
        if (files.format != InputFormat::NotRecognised) break;
    }
    QList<InputFormat> formats;
    // Each chosen file is detected once; the split below reuses these results by index.
    for (const QString& path : chosen) formats << detect(path);
    // Runs only while no format is set. Example: no listed files, chosen [a.txt unrecognised,
    // b.cwa Cwa, c.out 553] gives Cwa; b.cwa fits, a.txt and c.out are rejected.
    for (const InputFormat format : formats) {
        if (files.format != InputFormat::NotRecognised) break;
        files.format = format;
    }
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        // When the format stays NotRecognised, every chosen file is rejected.
        const bool fits = formats[i] != InputFormat::NotRecognised && formats[i] == files.format;
        (fits ? files.fitting : files.rejected) << chosen[i];
    }
    return files;
}

QString RejectedFilesMessage(const FittingFiles& files) {
    if (files.rejected.isEmpty()) return {};
    // A NotRecognised format here means no chosen file was recognised at all.
    QString text = files.format == InputFormat::NotRecognised
                       ? QStringLiteral(
                             "Error during format detection. The format of these files "
                             "was not recognised; they were not added:\n")
                       : QStringLiteral(
                             "Error during format detection. These files are not of "
                             "the type of the listed files (") +
                             DataSourceFormatName(DataSourceOfFormat(files.format)) +
                             QStringLiteral(") and were not added:\n");
    for (const QString& path : files.rejected) {
        text += QLatin1Char('\n') + QDir::toNativeSeparators(path);
    }
    return text + QStringLiteral("\n\nThe file list was kept.");
}

}  // namespace kivo::gui
