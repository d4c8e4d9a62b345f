-- The engine's bunnymark (bench/bunnymark.cpp) in LOVE, for the comparison
-- in bench/README.md: the same bunny image, the same simulation (a
-- Park-Miller generator, seed 12345), the same 1136 x 640 window.
--
--   love bench/peers/love-bunnymark --mode canvas|straight --n N [--warmup W] [--k K] [--textures T] [--atlas 1]
--
-- canvas: every frame the bunnies are drawn into a canvas of the whole
-- window, cleared first, and the canvas is drawn to the screen (blended as
-- the premultiplied picture it is); straight: the bunnies are drawn to the
-- screen. --textures T: T images of the bunny's size (blue 90 + 37 x t, as
-- the engine's), each loaded as an image of its own and given to the bunnies
-- in turn, so every bunny's neighbour in the draw order has another image
-- (default 1); with --atlas 1 all T side by side in one image, each bunny
-- drawing its part through a quad. W warm-up frames (default 60), then K frames (default 300), then
-- one line out:
--   engine=love mode=M n=N k=K textures=T atlas=0|1 total_s=T mean_ms=F fps=R draws=D
-- where D is the draw calls a frame made as LOVE counts them
-- (love.graphics.getStats, after its automatic batching).
-- With BUNNYMARK_CALLGRIND_SWITCH naming callgrind_switch.so (see
-- callgrind_switch.c), callgrind run with --instr-atstart=no counts only
-- the K frames and their raster work, as for the engine's bunnymark.
local W, H, BW, BH = 1136, 640, 26, 37

local options = {mode = "canvas", n = 1000, warmup = 60, k = 300, textures = 1, atlas = 0}

local seed = 12345
local function random()
    seed = seed * 16807 % 2147483647
    return seed / 2147483647
end

local switch = nil
if os.getenv("BUNNYMARK_CALLGRIND_SWITCH") then
    local ffi = require("ffi")
    ffi.cdef("void bunnymark_instrument_on(void); void bunnymark_instrument_off(void);")
    switch = ffi.load(os.getenv("BUNNYMARK_CALLGRIND_SWITCH"))
end

local bunnies = {}
local images, quads, canvas = {}, {}
local frames, draws, started = 0, 0, 0

function love.load(arg)
    local i = 1
    while i <= #arg do
        local name, value = arg[i], arg[i + 1]
        if name == "--mode" then options.mode = value
        elseif name == "--n" then options.n = tonumber(value)
        elseif name == "--warmup" then options.warmup = tonumber(value)
        elseif name == "--k" then options.k = tonumber(value)
        elseif name == "--textures" then options.textures = tonumber(value)
        elseif name == "--atlas" then options.atlas = tonumber(value)
        else error("unknown option " .. tostring(name)) end
        i = i + 2
    end
    -- The engine's bunny: an opaque body with a transparent border.
    local across = options.atlas == 1 and options.textures or 1
    for t = 0, (options.atlas == 1 and 1 or options.textures) - 1 do
        local data = love.image.newImageData(BW * across, BH)
        for y = 0, BH - 1 do
            for x = 0, BW * across - 1 do
                local bx = x % BW
                local inside = bx >= 2 and bx < BW - 2 and y >= 2 and y < BH - 2
                local blue = (90 + 37 * (t + math.floor(x / BW))) % 256
                data:setPixel(x, y, (200 + bx) / 255, (120 + y * 2) / 255, blue / 255, inside and 1 or 0)
            end
        end
        local image = love.graphics.newImage(data)
        image:setFilter("nearest", "nearest")
        images[t + 1] = image
    end
    if options.atlas == 1 then
        for t = 0, options.textures - 1 do
            quads[t + 1] = love.graphics.newQuad(BW * t, 0, BW, BH, BW * across, BH)
        end
    end
    canvas = love.graphics.newCanvas(W, H)
    canvas:setFilter("nearest", "nearest")
    for n = 1, options.n do
        local b = {}
        b.x = random() * (W - BW)
        b.y = random() * (H - BH)
        b.vx = random() * 10 - 5
        b.vy = random() * 10 - 5
        bunnies[n] = b
    end
end

local function step()
    local right, floor = W - BW, H - BH
    for n = 1, #bunnies do
        local b = bunnies[n]
        b.x = b.x + b.vx
        b.y = b.y + b.vy
        b.vy = b.vy + 0.5
        if b.x > right then b.vx = -b.vx; b.x = right
        elseif b.x < 0 then b.vx = -b.vx; b.x = 0 end
        if b.y > floor then
            b.vy = b.vy * -0.85
            b.y = floor
            if random() > 0.5 then b.vy = b.vy - random() * 6 end
        elseif b.y < 0 then b.vy = 0; b.y = 0 end
    end
end

local function drawBunnies()
    if options.atlas == 1 then
        local image, count = images[1], #quads
        for n = 1, #bunnies do
            local b = bunnies[n]
            love.graphics.draw(image, quads[(n - 1) % count + 1], b.x, b.y)
        end
        return
    end
    local count = #images
    for n = 1, #bunnies do
        local b = bunnies[n]
        love.graphics.draw(images[(n - 1) % count + 1], b.x, b.y)
    end
end

function love.draw()
    if options.mode == "canvas" then
        love.graphics.setCanvas(canvas)
        love.graphics.clear(0, 0, 0, 0)
        love.graphics.setBlendMode("alpha", "alphamultiply")
        drawBunnies()
        love.graphics.setCanvas()
        love.graphics.setBlendMode("alpha", "premultiplied")
        love.graphics.draw(canvas, 0, 0)
        love.graphics.setBlendMode("alpha", "alphamultiply")
    else
        drawBunnies()
    end
end

-- A loop of exactly warm-up + K frames, as fast as they come.
function love.run()
    love.load(love.arg.parseGameArguments(arg))
    local total = options.warmup + options.k
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        if frames == options.warmup then
            love.graphics.flushBatch()
            if switch then switch.bunnymark_instrument_on() end
            started = love.timer.getTime()
        end
        step()
        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        love.draw()
        if frames >= options.warmup then
            draws = draws + love.graphics.getStats().drawcalls
        end
        love.graphics.present()
        frames = frames + 1
        if frames == total then
            if switch then switch.bunnymark_instrument_off() end
            local elapsed = love.timer.getTime() - started
            io.write(string.format("engine=love mode=%s n=%d k=%d textures=%d atlas=%d total_s=%.4f mean_ms=%.4f fps=%.2f draws=%.2f\n",
                options.mode, options.n, options.k, options.textures, options.atlas, elapsed, elapsed * 1000 / options.k, options.k / elapsed,
                draws / options.k))
            io.flush()
            return 0
        end
    end
end
