/*
 * Loads a kept picture, giving a null QPixmap when its file is too large or unreadable.
 */
#include "foundation/data_picture.h"

#include "foundation/whole_file.h"

namespace modTLMain {

QPixmap Read_Data_Picture(const std::string& path) {
    QPixmap picture;
    if (path.empty() || File_Length(path) > kMaxPictureBytes) return picture;
    // One byte past the limit is asked for, so a file that grew after the length check shows as
    // too long.
    const auto bytes = Read_File_Start(path, kMaxPictureBytes + 1);
    if (!bytes || static_cast<long long>(bytes->size()) > kMaxPictureBytes) return picture;
    picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size()));
    return picture;
}

}  // namespace modTLMain
