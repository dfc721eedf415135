/*
 * Introduces the model's type names without their definitions, so headers that only point or refer
 * to each other's types, as TBan and TStudent do, need no circular includes. Holding a member by
 * value or calling its methods still takes the full header.
 */
#pragma once
// Forward declarations of the task model and the evaluation book.

namespace fb {

class TInst;
class TInstManager;
class TStudent;
class TStudents;
class TStudentList;
class TStudentFieldInfo;
class TStudentFieldInfos;
class TMSubject;
class TMSubjects;
class TMarkItem;
class TMarkItems;
class TDSubject;
class TDSubjects;
class TDivisionItem;
class TDivisionItems;
class TBan;
class TBans;
class TNote;
class TNotes;
class TSan;
class TSans;
class TSanInfo;
class TJu;
class TJus;
class TMexpara;
class TMexparas;
class TMextremeSide;
struct TMexparaInfo;
struct TMPInterval;
class TEVItem;
class TEVWishMeet;
class TEVMaverage;
class TEVMspread;
class TEVMexpara;
class TEVDivisionItem;
class TEVSan;
class TEVBook;
struct TEVMSubject;
struct TEVDSubject;
class TPC0EBook;
class TCKBook;
class StudentRecordSource;
class RandomSource;
struct EngineSettings;
struct TRSBook;
class SettledMoveSuggestions;

} // namespace fb
