/*
 * Sets the favourites' title at construction, which makes the inherited grid list favourites.
 */
#include "Classes/Menu/PhotoGarally/SDWebImage/MyFavPicViewController.h"

#include "Classes/Menu/PhotoGarally/SDWebImage/MyFavPicListViewController.h"

MyFavPicViewController::MyFavPicViewController() { setTitleStr(MyFavPicListViewController::kTitle); }
