#pragma once

// Makes the status page's repost, comment, reply and quote actions open their composers, each presented modally
// over the page as the root of a navigation controller of its own. The application installs them at launch.
void installStatusComposers();
