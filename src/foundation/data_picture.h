// data_picture.h — a picture the program keeps in its data folder (an item's photo, the splash
// picture), read through the one door of data_file.h: a link, a FIFO or a device in its place shows
// no picture and never holds the window.
#pragma once

#include <QPixmap>
#include <string>

namespace modTLMain {

// The picture in the file; a null picture when the file is refused, can't be read, is larger than
// a picture the program keeps (kMaxPictureBytes) or does not decode.
QPixmap Read_Data_Picture(const std::string& path);

inline constexpr long long kMaxPictureBytes = 32LL * 1024 * 1024;

}  // namespace modTLMain
