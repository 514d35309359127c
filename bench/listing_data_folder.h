// listing_data_folder.h — a data folder as a program that has run before leaves it, for the
// start-up benchmarks: quiet settings (no sound, no tray, no update check, no backup due) and a list
// of `count` items with the texts of real listings, ending over the coming week.
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <string>

#include "foundation/cipher.h"
#include "foundation/config_store.h"
#include "foundation/locale_dates.h"
#include "foundation/startup.h"
#include "items/item_store.h"
#include "items/remaining_time.h"
#include "listing_items.h"
#include "platform/file_names.h"

namespace benchitems {

// Writes the folder below `home` (the XDG_DATA_HOME the program is started with). The program's
// own state in this process is left reset.
inline void Prepare_Listing_Data_Folder(const QString& home, int count) {
    modTLMain::ResetStartupForTests();
    modTLC::ResetForTests();
    modTLMain::DataFolder = (home + "/" + platform::kDataFolderName + "/").toStdString();
    QDir().mkpath(QString::fromStdString(modTLMain::DataFolder));
    modTLMain::DisplayDateFormat = "mmm-dd-yy";
    TLMainItems::ResetItemStoreForTests();
    const QDateTime now = QDateTime::currentDateTime();
    for (int k = 0; k < count; ++k)
        TLMainItems::Append_Item(
            Listing_Item(110000000001LL + k, k, TLMainItems::End_Time_Text(now.addSecs(3600 + 17LL * k), false)));
    TLMainItems::Save_Auction_Items();
    TLMainItems::ResetItemStoreForTests();
    const std::string config =
        "[Options]\r\nSound=0\r\nClosetoTray=0\r\nChkUpdates=0\r\nAutoUpdateOpt=0\r\nBkupChkTime=2099-01-01 00:00:00\r\n\r\n"
        "[Categories]\r\nWatches=1\r\n";
    QFile f(QString::fromStdString(modTLMain::DataFolder) + "tl2cf.dat");
    f.open(QIODevice::WriteOnly);
    const std::string bytes = modAHM::Crypt_String(config, modTLC::Config_Phrase(), true);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace benchitems
