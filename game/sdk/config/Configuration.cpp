/*
 * Maps a content type to a fixed name for display; a value outside the handled cases gives
 * "Unknown".
 */
#include "game/sdk/config/Configuration.h"

namespace vantor::Config {

const char* ContentTypeName(ContentType type) {
    switch (type) {
        case ContentType::Image: return "Image";
        case ContentType::Gif: return "Gif";
        case ContentType::Video: return "Video";
        default: return "Unknown";
    }
}

}  // namespace vantor::Config
