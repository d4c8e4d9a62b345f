-- The window the engine's bunnymark draws into: 1136 x 640, no vertical
-- sync, no depth or stencil.
function love.conf(t)
    t.window.title = "bunnymark (LOVE)"
    t.window.width = 1136
    t.window.height = 640
    t.window.vsync = 0
    t.window.depth = nil
    t.window.stencil = nil
    t.window.msaa = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
