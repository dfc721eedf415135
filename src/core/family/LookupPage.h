#pragma once
// The parents' look-up page: one self-contained HTML file (no server, no network, no external
// script or font) in which a parent types the student's name and identifying number and sees
// the class, and 班主任 where known.
//
// The page does not hold the list. Each student's entry is found under a hash of a key that
// only the student's name and number give, and its text (name, class, teacher) is sealed with
// that key:
//     key   = SHA-256(salt ‖ 0x1F ‖ name ‖ 0x1F ‖ number), then `rounds` − 1 times
//             key = SHA-256(key ‖ salt)                     (UTF-8 texts, normal forms of
//                                                              FamilyNotices.h)
//     find  = first 32 hex digits of SHA-256("find" ‖ key)
//     text  = UTF-8 JSON {"n":name,"c":class,"t":teacher}, zero-padded to kSealedSize bytes
//     seal  = text XOR (SHA-256("seal" ‖ key ‖ block₀) ‖ SHA-256("seal" ‖ key ‖ block₁) ‖ …),
//             blocks numbered from 0 as 4-byte big-endian counters; stored in base64.
// Entries are written in the order of their find hashes, so the file's order tells nothing.

#include "common/Progress.h"
#include "common/Result.h"
#include "family/FamilyNotices.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace fb::family {

inline constexpr int kSealedSize = 128;

struct LookupPageOptions {
    QString title = QStringLiteral("新生分班查询");
    QString numberLabel = QStringLiteral("考号");  // what the number field is called on the page
    int lastDigits = 0;                              // as NumberRule::lastDigits
    int rounds = 4096;                               // hash rounds per key: slows guessing
    QByteArray salt;                                 // ASCII, e.g. 32 hex digits; must not be empty
    QString footer;                                  // e.g. the school and the date
    int threads = 0;                                 // workers hashing the keys; 0: one per core
};

struct LookupPage {
    QByteArray html;
    int entries = 0;
    std::vector<int> withoutNumber;  // serial numbers of students left out: no number or no class
    std::vector<int> shortNumber;    // of those, the ones whose number is shorter than lastDigits
};

// Writes the page for the notices. Students without a number (or without a class) are left
// out and named in withoutNumber, and so is one whose number is shorter than the digits that
// count (a parent typing the whole number would find nothing), named in shortNumber too.
// Fails when two students share a name and number (the page could not tell them apart; the
// message names both rows), when an entry's text does not fit kSealedSize, or when no student
// can be looked up. The keys take `rounds` hashes each (seconds for a large intake): they are
// computed on `options.threads` workers, the progress reported on the calling thread.
Result<LookupPage> lookupPage(const std::vector<StudentNotice> &notices, const LookupPageOptions &options,
                              ProgressSink &progress = NullProgress::instance());

// The entry key and find hash of one student, as the page computes them (for tests and tools).
QByteArray lookupKey(const QString &name, const QString &number, const QByteArray &salt, int rounds);
QByteArray findHash(const QByteArray &key);

} // namespace fb::family
