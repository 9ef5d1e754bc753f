-- Art shared by the object sheets: the timer blocks (bombs) appear both on
-- objectSprites and on the old objectSpritesTest sheet, so both draw them here.
local art = require("art")
local M = {}

-- Timer blocks: layer 1 is the casing (frame 2 the flash when it blows),
-- layer 2 the inner panel, layer 3 the countdown lamps (frame n lights n).
M.timerBlocks = {
  {"timerBlock01Layer01Frame01", 98, 18, function(w, h)
    art.slab(0, 0, w, h, 2)
    art.cut(function() rect(4, 4, w - 8, h - 8) end)
    rect(0, 7, 2, 4); rect(w - 2, 7, 2, 4)
  end},
  {"timerBlock01Layer01Frame02", 109, 28, function(w, h)
    art.slab(0, 0, w, h, 3)
    art.cut(function() rect(6, 6, w - 12, h - 12) end)
  end},
  {"timerBlock01Layer02Frame01", 98, 18, function(w, h)
    rect(4, 4, w - 8, h - 8)
    art.cut(function() for x = 10, w - 10, 8 do rect(x, 6, 1, h - 12) end end)
  end},
  {"timerBlock02Layer01Frame01", 54, 18, function(w, h)
    art.slab(0, 0, w, h, 2)
    art.cut(function() rect(4, 4, w - 8, h - 8) end)
  end},
  {"timerBlock02Layer02Frame01", 54, 18, function(w, h)
    rect(4, 4, w - 8, h - 8)
    art.cut(function() for x = 10, w - 10, 8 do rect(x, 6, 1, h - 12) end end)
  end},
  {"timerBlock02Layer03Frame01", 46, 12, function(w, h)
    for i = 0, 2 do art.slab(4 + i * 14, 3, 10, 6, 1) end
  end},
}
for f = 1, 3 do
  M.timerBlocks[#M.timerBlocks + 1] = {"timerBlock01Layer03Frame0" .. f, 98, 18, function(w, h)
    for i = 0, 2 do
      local lit = i < f
      color(1, lit and 1 or 0.3)
      art.slab(31 + i * 13, 6, 10, 6, 1)
    end
  end}
end

function M.declare(list)
  for _, t in ipairs(list) do frame(t[1], t[2], t[3], t[4]) end
end

return M
