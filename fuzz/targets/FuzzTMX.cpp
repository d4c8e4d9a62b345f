// TMX maps: the map a game makes from the file (tileset image "tiles.png"
// under the resource root), then its layers, tiles and object groups.
#include "engine/base/WKArray.h"
#include "engine/tilemaps/WKTMXLayer.h"
#include "engine/tilemaps/WKTMXObjectGroup.h"
#include "engine/tilemaps/WKTMXTiledMap.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzImages.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

// Done once, ahead of the inputs: run returns at once without GL, and the tileset image has to
// exist before a map asks for it.
void wkfuzz::Target::setUp() {
    wkfuzz::Env::get().startGL();
    wkfuzz::putSheetImages(wkfuzz::Env::get());
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    if (!env.gl()) {
        return;
    }
    const std::string name = env.put("map.tmx", data, size);
    WKTMXTiledMap* map = WKTMXTiledMap::create(name.c_str());
    if (map) {
        WKArray* children = map->getChildren();
        // The children may be null, and those that are not tile layers are skipped by the cast.
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            WKTMXLayer* layer = dynamic_cast<WKTMXLayer*>(children->objectAtIndex(i));
            if (!layer) {
                continue;
            }
            const WKSize cells = layer->getLayerSize();
            // At most nine cells are visited, so a huge declared layer costs no more here than a
            // small one. A layer of 2 by 5 gives x 0 to 1 and y 0 to 2, six cells.
            for (int y = 0; y < 3 && y < cells.height; ++y) {
                for (int x = 0; x < 3 && x < cells.width; ++x) {
                    const WKPoint cell(static_cast<float>(x), static_cast<float>(y));
                    layer->tileGIDAt(cell);
                    layer->positionAt(cell);
                }
            }
            // An empty layer has no last cell: a width of 0 would put it at -1. In a 1 by 1 layer
            // the last cell is also (0, 0), so the tile just set is the one removed.
            if (cells.width >= 1 && cells.height >= 1) {
                const WKPoint last(cells.width - 1, cells.height - 1);
                layer->tileAt(last);
                layer->setTileGID(1, last);
                layer->removeTileAt(WKPoint(0, 0));
            }
        }
        map->layerNamed("ground");
        map->objectGroupNamed("objects");
        map->propertiesForGID(1);
        map->propertyNamed("name");
    }
    env.drain();
}
