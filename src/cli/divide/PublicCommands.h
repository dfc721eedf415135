#pragma once
// The public division (阳光分班) on the command line:
//   quenorfb fingerprint LIST [divide options] [--roster FILE.pdf]
//       prints the task's fingerprint (and writes the roster for posting);
//   quenorfb divide LIST [divide options] [--draw 12,7,33] --record RECORD.json
//       divides by the public draw (without --draw the program draws the numbers from the
//       system's random source and prints them), then writes the record, its PDF and the
//       class lists beside it (RECORD.pdf, RECORD_班级名单.pdf), and the result workbook;
//   quenorfb draw-teachers RECORD.json TEACHERS.xlsx [--draw …] [--representatives N]
//       matches 班主任 (or teams) to classes, and draws N parent representatives per class
//       with the order they come up in; the record and its PDF are written again;
//   quenorfb verify RECORD.json LIST [--db STORE] [--user CODE]
//       divides again from the list and the recorded draw: exit 0 and "结果一致", else
//       exit 1 and the first difference.
//   quenorfb verify ARRIVALS.json NEWCOMERS [--db STORE] [--user CODE]
//       a late-arrival record (quenorfb add --record): the newcomers placed again into the
//       task stored under the recorded ID.
// These commands paint PDFs, and so do a late arrival by a public draw (`quenorfb add …
// --record`: its record, RECORD.pdf and the class lists after the newcomers) and a district
// divided in public (`divide … --by … --record`): they run on a QGuiApplication of the
// offscreen platform — never a window, no display needed.

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace fb::cli {

// The record's file: a .json name in a writable folder.
Result<QString> resolveRecordPath(const QString &path);

// The arguments (as main receives them) name one of the commands above.
bool isPublicCommand(int argc, char **argv);

// Runs the command: its own application object, since painting needs Qt Gui.
int publicMain(int argc, char **argv);

} // namespace fb::cli
