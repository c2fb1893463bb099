#pragma once

namespace engine {

// Makes the local stand-ins the services every engine of this process gets unless another is
// installed: the house-ad network with default settings, analytics written to the data
// folder, and the gallery's albums as folders there.
void UseLocalServices();

}  // namespace engine
