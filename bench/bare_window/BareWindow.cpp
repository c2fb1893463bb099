// The floor the game's memory is measured against: an SDL window of the game's size with a
// renderer made the way the game makes it, presenting a cleared frame and nothing else.
//
//     bare_sdl_window [SECONDS] [--software]    # default: 5 seconds, SDL's accelerated renderer
//
// Prints "presented" once the first frame is shown, then runs the given time and exits 0.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {
int Fail(const char* what) {
  std::fprintf(stderr, "bare_sdl_window: %s: %s\n", what, SDL_GetError());
  SDL_Quit();
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  bool software = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--software") == 0) {
      software = true;
    } else {
      char* end = nullptr;
      seconds = std::strtod(argv[i], &end);
      if (!end || *end || !(seconds > 0)) {
        std::fprintf(stderr, "usage: bare_sdl_window [SECONDS] [--software]\n");
        return 2;
      }
    }
  }
  // The game's software OpenGL setting (at most four llvmpipe threads unless the environment
  // says otherwise), so both draw with the same renderer.
  const unsigned cores = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("cannot start SDL");
  // The game's window: its design size at half scale, resizable, high-DPI aware.
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return Fail("cannot open a window");
  SDL_Renderer* renderer = nullptr;
  if (software) {
    // As the game's software path: the window's surface is not shown through OpenGL either.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  } else {
    renderer = SDL_CreateRenderer(window, -1,
                                  SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!renderer) return Fail("cannot create a renderer");
  const Uint64 start = SDL_GetTicks64();
  bool told = false;
  for (bool running = true; running;) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) running = false;
    SDL_SetRenderDrawColor(renderer, 23, 20, 43, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (!told) {
      std::printf("presented\n");
      std::fflush(stdout);
      told = true;
    }
    // Vsync paces the accelerated renderer; the software one would spin without this.
    SDL_Delay(software ? 16 : 1);
    if (static_cast<double>(SDL_GetTicks64() - start) / 1000.0 >= seconds) running = false;
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
