#pragma once

namespace wick {

// Transport of a playable object; each answers whether it succeeded.
class WAAudioTransportProtocol {
public:
    virtual ~WAAudioTransportProtocol() {}
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;
};

}  // namespace wick
