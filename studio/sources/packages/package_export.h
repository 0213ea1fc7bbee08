#pragma once
// What an export of each kind is called and saved as, without widgets.

#include <QString>

namespace tandra {

// Characters no file name may hold become "_", the ends are trimmed; nothing left is "Tandra".
QString cleanFileName(const QString& name);
// "tandrascenes", "tandraprofile", "tandrabackup", else "tandrapreset".
QString exportSuffix(const QString& kind);
QString exportFilter(const QString& kind);
// The chosen file with the kind's suffix added unless it has it (any letter case).
QString withExportSuffix(const QString& path, const QString& kind);

}  // namespace tandra
