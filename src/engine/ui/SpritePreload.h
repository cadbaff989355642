#pragma once
// A panel's pictures are rasterized while it loads, on worker threads, at the sizes its
// images will be drawn: the frame that first shows the panel only uploads them. Templates
// call this with every copy they make (see registerUiComponents).

namespace eng {

class Node;

// Prepares every sprite the images of `root`'s subtree show (inactive ones too: they are
// usually the parts an animation reveals later), at the size each covers on screen now. A
// root outside any scene is sized as the whole screen, as a panel opened over it will be.
void preloadSprites(Node& root);

}  // namespace eng
