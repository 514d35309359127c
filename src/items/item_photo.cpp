/*
 * Shows the photo of a grid row's item in a pop-up frame beside that row, and can enlarge or hide
 * it. All the state lives in the shared Photo_Elements list and in the PhotoBoxWidth,
 * PhotoBoxHeight and PhotoAspect globals. Show_Item_Photo fills element 0, Scale_Item_Photo and
 * Hide_Item_Photo change any existing element, and each ends by calling place to push the element
 * to the PhotoFrame link. Scaling does nothing until a picture width has been set, which
 * Show_Item_Photo does.
 */
#include "items/item_photo.h"

#include "foundation/config_store.h"
#include "foundation/item_files.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "foundation/whole_file.h"
#include "items/item_grid.h"
#include "items/item_grid_model.h"
#include "platform/test_resets.h"

namespace TLMainItems {
namespace {

// Twips are whole numbers; halves go to the even one.
long whole(double v) { return static_cast<long>(vb::RoundHalfEven(v)); }

// Sends the element's frame, picture, no-photo flag and visibility to the frame in one call. The
// index is not checked here, so callers must pass an existing one.
void place(int index) {
    const PhotoElement& e = Photo_Elements()[static_cast<size_t>(index)];
    itemLink<PhotoFrame>().placePhoto(index, e.frame, e.picture, e.noPhoto, e.visible);
}

}  // namespace

std::vector<PhotoElement>& Photo_Elements() {
    // A function-local static shared by every caller. It starts with one default element so that
    // index 0, which Show_Item_Photo uses unchecked, exists.
    static std::vector<PhotoElement> elements(1);
    return elements;
}

TwipRect Popup_Area(long row, long width, long height) {
    const ItemGridModel& g = ItemGrid();
    const long y = g.RowTop(static_cast<int>(row));
    const long rowHeight = g.RowHeight(static_cast<int>(row));
    TwipRect r;
    r.width = width;
    r.height = height;
    r.left = g.Area.left + g.ScreenColWidth(0) + g.ScreenColWidth(1) + 50;
    // Example: with the grid top at 1000, row top y = 4000 and height 2500, the test gives 1520 ≥
    // 1000, so the frame goes above the row and overlaps it by 20. With y = 3000 the test gives
    // 520 < 1000, so the frame starts at y + rowHeight, below the row.
    r.top = g.Area.top <= y - height + 20 ? y - height + 20 : y + rowHeight;
    return r;
}

void Show_Item_Photo(long Row) {
    const ItemGridModel& g = ItemGrid();
    PhotoElement& e = Photo_Elements()[0];
    const std::string number = g.TextMatrix(static_cast<int>(Row), kColItemNumber);

    const std::string size = modTLC::Get_Config_Value("Options", "PhotoSize", "3");
    // With PhotoSize "3" the side is (3 + 2) × 500 = 2500. A value that is not a number leaves the
    // width from the previous show, and the height copies it on the next line.
    if (vb::IsNumeric(size)) e.picture.width = whole((vb::CDbl(size) + 2) * 500);  // else the last side stays
    e.picture.height = e.picture.width;
    PhotoBoxWidth = e.picture.width;
    PhotoBoxHeight = e.picture.height;

    const std::string file = modTLMain::Item_File_Path(modTLMain::kItemPhotosFolder, number, ".jpg");
    if (!file.empty() && modTLMain::File_Exists(file)) {
        e.noPhoto = false;
        long w = 0, h = 0;
        // If loading fails or reports zero width, PhotoAspect keeps the previous photo's value (0
        // before any photo).
        if (itemLink<PhotoFrame>().loadPicture(file, w, h) && w > 0) PhotoAspect = static_cast<float>(h) / w;
        e.picture.height = whole(e.picture.width * static_cast<double>(PhotoAspect));
        // Example: a side of 2500 and aspect 1.5 give height 3750, which is over the box, so the
        // height becomes 2500 and the width 2500 / 1.5 → 1667. An aspect of 0.75 gives 1875, which
        // fits, so nothing changes. An aspect of 0 skips this to avoid a division by zero.
        if (e.picture.height > PhotoBoxHeight && PhotoAspect > 0) {
            e.picture.height = PhotoBoxHeight;
            e.picture.width = whole(e.picture.width / static_cast<double>(PhotoAspect));
        }
        // A 20-twip border on each side, which matches the picture's offset of 20.
        e.frame.height = e.picture.height + 40;
        e.frame.width = e.picture.width + 40;
        e.picture.left = 20;
        e.picture.top = 20;
    } else {
        itemLink<PhotoFrame>().clearPicture();
        // The no-photo frame has a fixed size and does not depend on the configured box.
        e.frame.width = 1500;
        e.frame.height = 1000;
        e.noPhoto = true;
    }
    const TwipRect at = Popup_Area(Row, e.frame.width, e.frame.height);
    e.frame.left = at.left;
    e.frame.top = at.top;
    e.visible = true;
    place(0);
}

// Example: a 2500×1667 picture has aspect ≈ 0.667, so it becomes 3500×2334. The frame moves 250
// left and ≈ 167 up, so the growth is split around its old position. This also overwrites the
// global PhotoAspect.
void Scale_Item_Photo(int Index) {
    auto& elements = Photo_Elements();
    if (Index < 0 || static_cast<size_t>(Index) >= elements.size()) return;
    PhotoElement& e = elements[static_cast<size_t>(Index)];
    // Guards the division on the next line.
    if (e.picture.width <= 0) return;
    const double aspect = static_cast<double>(e.picture.height) / e.picture.width;
    PhotoAspect = static_cast<float>(aspect);
    e.picture.height = whole(e.picture.height + 1000 * aspect);
    e.picture.width += 1000;
    e.picture.left = 10;
    e.picture.top = 10;
    e.frame.height = e.picture.height + 25;
    e.frame.width = e.picture.width + 25;
    e.frame.left -= 250;
    e.frame.top = whole(e.frame.top - 250 * aspect);
    place(Index);
}

bool Photo_Shown(int index) {
    const auto& elements = Photo_Elements();
    return index >= 0 && static_cast<size_t>(index) < elements.size() && elements[static_cast<size_t>(index)].visible;
}

void Hide_Item_Photo(int index) {
    auto& elements = Photo_Elements();
    if (index < 0 || static_cast<size_t>(index) >= elements.size()) return;
    elements[static_cast<size_t>(index)].visible = false;
    place(index);
}

// Puts everything back to the start state, with one default element so index 0 stays valid.
void ResetItemPhotoForTests() {
    Photo_Elements().assign(1, PhotoElement{});
    PhotoBoxWidth = PhotoBoxHeight = 0;
    PhotoAspect = 0;
}

}  // namespace TLMainItems

namespace {
// Tests put this module back to its start (tests/support/global_state_guard.h).
const platform::TestReset kResetItemPhotoForTestsReset(platform::ResetFloor::Items, "TLMainItems::ResetItemPhotoForTests",
    [] { TLMainItems::ResetItemPhotoForTests(); });
}  // namespace
