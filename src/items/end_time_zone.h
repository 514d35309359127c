// end_time_zone.h — the time zone the item list's end times are written in, recorded beside the
// list file, so that a list read in another zone keeps every end moment.
//
// End times are local texts without a zone. The zone they are written in is kept in a small file
// beside the list file, "<list file>.zone" ("Auction Items.dat.zone"), as one line "zone=<id>".
// A load in another zone writes every end time again as the same moment in the program's zone, as
// a change of zone while the program runs does (remaining_time.h), and logs "Time Zone Change
// Detected - <A> To <B> - End Times Shown In The New Zone.". A list with no record (an older list)
// is read in the program's zone, as it always was. Only the name counts: a zone whose rules
// changed under the same name is left alone. The name is taken only when it is one of the
// system's zone names (platform::isSystemTimeZoneName: every zone and link of the system's
// time-zone database, "Etc/UTC" and "US/Pacific" among them), asked before any zone is made from
// it: a record naming anything else ("../../../dev/ptmx") is no record, logged, never copied, and
// where its list becomes the one in use (a load, an import, a restore) told in the message window,
// with the zone the ends are read in instead.
//
// A load that takes up a move writes the list again in the program's zone at the event loop's next
// turn, so the move is told once; the start's take-up also gives the heartbeat's daylight-saving
// check the new zone's state (modTLMain::Remember_Time_Zone_State), which then tells no change. A
// start whose record names a zone the system does not know does the same: that was the last run's
// zone, not this one, and no change of daylight saving.
//
// The record goes wherever its list file goes: a backup, a restore, an export and an import copy it
// with the file (or take away the record beside the file they replace, when the list they bring has
// none).
//
// A save that changes the zone first writes a record that says which zone holds for which file,
//     zone=<new>  /  bytes=<size> <CRC-32 in hex>  /  else=<old>   (three lines)
// and once the new list is on the disk, "zone=<new>" alone; so a save cut off anywhere leaves a
// record that names the zone of the file that is there. A save in the recorded zone writes nothing
// beside the list.
#pragma once

#include <QTimeZone>

#include <string>
#include <string_view>

namespace TLMainItems {

// The title of the message that tells of a record naming a zone the system does not know.
inline constexpr const char* kZoneNotKnownTitle = "Time Zone Not Known";

// The record of a list file: its path followed by ".zone".
std::string Time_Zone_Record_Path(const std::string& listFile);

// A step of the item store's load, after its records are read: takes up the zone recorded for the
// list file (its bytes as read, "" when there was none) and writes the end times in the program's
// zone when the two differ.
void Take_Up_Recorded_Time_Zone(std::string_view listBytes);

// The zone the list's end times are written in now (the program's zone): a save takes it with the
// list's bytes.
std::string List_Time_Zone();

// The zone the end times of the list file `listFile` (its bytes `listBytes`) are written in, as the
// record beside it says; the program's zone when it says nothing that reads.
QTimeZone Written_Time_Zone(const std::string& listFile, std::string_view listBytes);

// Around each save of the item store, on the thread that writes it (the disk thread), with the
// zone its bytes are written in: before the bytes go to the disk, and after, with whether they did.
// The saves run one after another, so each record names the zone of the file the save before left.
void Record_Time_Zone_Before_Save(const std::string& zone, std::string_view listBytes);
void Record_Time_Zone_After_Save(const std::string& zone, bool saved);

// A list file copied from `fromList` to `toList` takes its record along; when `fromList` has none
// (or one that does not read), a record beside `toList` is taken away.
void Copy_Time_Zone_Record(const std::string& fromList, const std::string& toList);

void ResetEndTimeZoneForTests();

}  // namespace TLMainItems
