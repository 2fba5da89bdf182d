/*
 * Chooses the report format from the file suffix and writes the document through QSaveFile, which
 * replaces the target only on commit. A PDF is drawn into the open device by WritePdf; HTML is
 * written as the bytes of HtmlOf. Every failure returns one line naming the path.
 */
#include "frontend/report/report_file.h"

#include <QFileInfo>
#include <QSaveFile>

#include "frontend/report/html_writer.h"
#include "frontend/report/pdf_writer.h"

namespace kivo::report {

ReportFormat ReportFormatOf(const QString& path) {
    // toLower makes "Report.PDF" and "x.Htm" match; a name without a dot has an empty suffix and
    // gives Unknown.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("pdf")) return ReportFormat::Pdf;
    if (suffix == QStringLiteral("html") || suffix == QStringLiteral("htm"))
        return ReportFormat::Html;
    return ReportFormat::Unknown;
}

QString WriteReportFile(const Document& document, const QString& path, const QLocale& locale) {
    const ReportFormat format = ReportFormatOf(path);
    if (format == ReportFormat::Unknown) {
        return QStringLiteral("Report \"%1\" not written: the name must end in .pdf or .html")
            .arg(path);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Report \"%1\" cannot be written: %2").arg(path, file.errorString());
    }
    const bool drawn = format == ReportFormat::Pdf ? WritePdf(document, file, locale)
                                                   : file.write(HtmlOf(document, locale)) >= 0;
    // A failed draw and a failed commit both cancel the temporary file, so the target keeps its
    // earlier contents or stays absent.
    if (!drawn || !file.commit()) {
        file.cancelWriting();
        return QStringLiteral("Report \"%1\" cannot be written: %2").arg(path, file.errorString());
    }
    return {};
}

}  // namespace kivo::report
