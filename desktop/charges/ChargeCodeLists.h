#pragma once

#include <QString>

namespace brevoro::charges {

// What one code pick list of a charge window reads: its list and description commands, the charge
// list's fields of its number, description and identifier, and the captions of its drop-down's two
// columns.
struct CodeList {
    QString listCommand;
    QString descCommand;
    QString numberField;
    QString descField;
    QString idField;
    QString numberCaption;
    QString descCaption;
};

CodeList cptCodeList();
CodeList modifierCodeList();
// slot 1 to 4
CodeList icdCodeList(int slot);

} // namespace brevoro::charges
