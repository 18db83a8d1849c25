/*
 * Gives the post composer a back arrow and an optional name as title, and shows a picture its
 * opener has already put in.
 */
#include "Classes/Menu/Sent/SentViewController.h"

#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/TitleViewLabel.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"

void SentViewController::viewDidLoad() {
    SentBaseViewController::viewDidLoad();
    showBackArrow("返回");
    if (username) navigationItem().setTitleView(std::make_shared<TitleViewLabel>(*username));
}

void SentViewController::viewWillAppear(bool animated) {
    SentBaseViewController::viewWillAppear(animated);
    if (bCheckImage && dataImage()) {
        showPictureOf(*dataImage());
        PhotoShowImageView->setHidden(false);
    }
    EditorTextView->resignFirstResponder();
}

void SentViewController::viewWillDisappear(bool animated) {
    SentBaseViewController::viewWillDisappear(animated);
    // Cleared on leaving, so that coming back does not show the picture again unless the flag is
    // set anew.
    bCheckImage = false;
}
