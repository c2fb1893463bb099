/*
 * Pairs each SDL or SDL_ttf pointer type with its release call through std::unique_ptr, which
 * skips the deleter for null, so a failed create call can be wrapped directly.
 */
#pragma once

// Owning handles for SDL objects; only the backends' sources include this.

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

namespace engine::sdl {

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
// SDL frees a renderer's textures along with it, so reset every TexturePtr made from it first.
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct FontDeleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct RWopsDeleter {
  void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using RWopsPtr = std::unique_ptr<SDL_RWops, RWopsDeleter>;

// Call it right after the failure: a later SDL call may overwrite the message.
inline std::string LastError() {
  const char* e = SDL_GetError();
  return e && *e ? e : "unknown SDL error";
}

}  // namespace engine::sdl
