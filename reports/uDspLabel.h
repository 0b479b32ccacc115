#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class DataSet;

// Korean titles of a report's result columns and the columns it hides. Names match the result's
// fields without regard to case; a name the result lacks is passed over.
struct ColumnCaptions
{
    QList<QPair<QString, QString>> titles; // field, title
    QStringList hidden;
};

// Per source table of the list reports.
const ColumnCaptions &GomastLabels();
const ColumnCaptions &ProgramLabels();
const ColumnCaptions &RegistryLabels();
const ColumnCaptions &Inout3Labels();
const ColumnCaptions &InoutLabels();
const ColumnCaptions &Inout2Labels();
const ColumnCaptions &VisitLabels();
const ColumnCaptions &RacaLabels();
const ColumnCaptions &RacaUsedLabels();

// The captions of a report code (list or summary); nullptr for an unknown code.
const ColumnCaptions *CaptionsOfReport(int code);

void ApplyCaptions(DataSet &ds, const ColumnCaptions &captions);
