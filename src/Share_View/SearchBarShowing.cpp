/*
 * Copies a search bar's text and cancel title and restores them, leaving the cancel button
 * untouched when the title is empty.
 */
#include "Share_View/SearchBarShowing.h"

#include "ui/SearchBar.h"

SearchBarShowing SearchBarShowing::of(ui::SearchBar& bar) {
    return {bar.text(), bar.showsCancelButton() ? bar.cancelButton().currentTitle() : ""};
}

void SearchBarShowing::showOn(ui::SearchBar& bar) const {
    bar.setText(text);
    if (cancelTitle.empty()) return;
    bar.setShowsCancelButton(true);
    bar.cancelButton().setTitle(cancelTitle, ui::ControlStateNormal);
}
