/*
 * Menu reserves room for every button up front, and SetBackgroundFile clears the raw video pointer
 * before destroying the old file, so it never points into a freed stream.
 */
#include "api/menu.h"

#include "api/preprocessed_file.h"

namespace lumora::MediaScript {

Menu::Menu() {
    buttons_.reserve(kButtonRoom);
}

Menu::~Menu() = default;

void Menu::AddButton(const std::shared_ptr<Button>& button) {
    buttons_.emplace_back(button);
}

void Menu::SetBackgroundFile(const std::string& path) {
    backgroundVideo_ = nullptr;
    backgroundFile_.reset();
    backgroundFile_ = std::make_unique<PreprocessedFile>(path);
    backgroundVideo_ = backgroundFile_->NewVideoStream();
}

}  // namespace lumora::MediaScript
