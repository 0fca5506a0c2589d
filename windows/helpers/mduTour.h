#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The assistant tour file: one step line ("3[Heading]frmCategory> 2") followed by the lines of
// its instructions. Steps are numbered 0 to 40; a line numbered outside them is no step and its
// instructions are dropped with it.
namespace cw::mduTour {

constexpr int kLastStepSlot = 40;

struct Step {
    QString line;   // the step line as read; empty while the file defines no such step
    QStringList instructions;

    QString Heading() const;
    QString WindowName() const;
    qint16 Code() const;
};

// Reads the file into 41 steps; false, with `steps` unchanged, for an empty name or a missing file.
bool LoadTourFile(const QString& path, QVector<Step>& steps);

} // namespace cw::mduTour
