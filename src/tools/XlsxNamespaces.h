#pragma once

#include <QtCore/QString>

// The ECMA-376 transitional namespace and relationship-type URIs of the
// workbook parts.
namespace Xlsx {

inline const QString kMainNs =
    QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
inline const QString kRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString kPackageRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
inline const QString kContentTypesNs =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
inline const QString kOfficeDocumentType = kRelationshipsNs + QStringLiteral("/officeDocument");
inline const QString kWorksheetType = kRelationshipsNs + QStringLiteral("/worksheet");
inline const QString kSharedStringsType = kRelationshipsNs + QStringLiteral("/sharedStrings");
inline const QString kStylesType = kRelationshipsNs + QStringLiteral("/styles");

// The folder of the workbook and the parts beside it, where spreadsheet
// programs put them: some readers look for the styles part only there rather
// than where the relationships point.
inline const QString kWorkbookFolder = QStringLiteral("xl/");

} // namespace Xlsx
