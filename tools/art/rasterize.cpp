// Rasterizes an SVG exactly as the game loads it (SDL_image's SVG loader) into a PNG,
// so previews show what players will see:  rasterize WIDTH out.png in.svg
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: rasterize WIDTH out.png in.svg\n");
        return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[3], "rb");
    if (!rw) {
        std::fprintf(stderr, "cannot open %s\n", argv[3]);
        return 1;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, std::atoi(argv[1]), 0);
    SDL_RWclose(rw);
    if (!s) {
        std::fprintf(stderr, "cannot rasterize %s: %s\n", argv[3], IMG_GetError());
        return 1;
    }
    const int rc = IMG_SavePNG(s, argv[2]) == 0 ? 0 : 1;
    SDL_FreeSurface(s);
    return rc;
}
