-- Every pose of the Tumbit, frame by frame, as rig parameters. Shared by the
-- pixel sheet (playerSprites) and the vector sheet (gameUiSprites) so the
-- menus and the game show the same character.
--
-- Frame box 40 x 40, origin at its centre. The body is 16 across, the size of
-- the hero's physics box. Hands sit where the hero body's glow sprites go
-- (stand (+-5, 10), jump (-5, -19) / (5, -17), death (+-12, -13)); flight
-- poses face up, which is the hero's forward direction.
local rig = require("tumbit")
local W = rig.with

local M = {}
M.box = 40

local base = {
  body = {x = 0, y = 1, rx = 8, ry = 8},
  eyes = "open", mouth = "smile",
  arms = {{-10, 7}, {10, 7}},
  legs = {{-3, 13}, {3, 13}},
  antenna = {1, -4},
}

local function body(x, y, rx, ry) return {x = x, y = y, rx = rx, ry = ry} end

-- name -> {layers = n, frames = {pose, ...}}
M.poses = {}
local function pose(name, layers, frames) M.poses[name] = {layers = layers, frames = frames} end

pose("stand01", 7, {
  W(base, {}),
  W(base, {body = body(0, 2, 8.4, 7.6), arms = {{-10, 8}, {10, 8}}, antenna = {2, -3}, look = {0, 0}}),
})

-- Waving hello.
pose("stand02", 7, {
  W(base, {arms = {{-10, 7}, {12, -6}}, eyes = "happy", mouth = "open", antenna = {0, -4}}),
  W(base, {arms = {{-10, 7}, {14, -2}}, eyes = "happy", mouth = "open", tilt = 4, antenna = {2, -4}}),
})

-- Aiming: crouched, squashed, focused.
pose("squat01", 7, {
  W(base, {body = body(0, 4, 9.5, 6.5), arms = {{-11, 8}, {11, 8}}, legs = {{-5, 12}, {5, 12}},
           eyes = "squint", mouth = "flat", brows = "angry", antenna = {-1, -3}}),
  W(base, {body = body(0, 5, 10, 6), arms = {{-12, 9}, {12, 9}}, legs = {{-6, 12}, {6, 12}},
           eyes = "squint", mouth = "flat", brows = "angry", antenna = {-2, -2}}),
})

-- Flight: stretched along the launch, hands forward, feet trailing.
local fly = W(base, {body = body(0, 2, 7, 8.8), arms = {{-6, -14}, {6, -12}}, legs = {{-3, 16}, {3, 15}},
                     antenna = {-3, -2}, look = {0, -1}})
pose("jump01", 7, {
  W(fly, {eyes = "wide", mouth = "open"}),
  W(fly, {eyes = "wide", mouth = "open", arms = {{-6, -15}, {6, -13}}, legs = {{-3, 15}, {4, 16}}, antenna = {-2, -2}}),
})
pose("jump02", 7, {
  W(fly, {eyes = "squint", mouth = "grin", brows = "angry"}),
  W(fly, {eyes = "squint", mouth = "grin", brows = "angry", arms = {{-6, -15}, {6, -13}}, legs = {{-4, 16}, {2, 15}}}),
})
pose("jump03", 7, {
  W(fly, {eyes = "happy", mouth = "smile", legs = {{-6, 13}, {6, 13}}}),
  W(fly, {eyes = "happy", mouth = "smile", arms = {{-6, -15}, {6, -13}}, legs = {{-6, 14}, {6, 14}}, antenna = {-2, -1}}),
})

-- Twirl about the flight axis, arms out sideways; hands at +-a with
-- a = 15, 12, 1, 12, ... as the body turns round once in eight frames.
local twirl = {}
local spread = {15, 12, 1, 12, 15, 12, 1, 12}
for f = 1, 8 do
  local a = spread[f]
  local t = (f - 1) / 8
  twirl[f] = W(base, {body = body(0, 0, 7.5, 8.5), turn = t, arms = {{-a, -5}, {a, -5}},
                      legs = {{-2, 14}, {2, 14}}, eyes = "happy", mouth = "open",
                      antenna = {math.floor(3 * math.sin(t * 2 * math.pi) + 0.5), -3}})
end
pose("specialJump01", 7, twirl)

-- Corkscrew towards the goal: hands forward, turning, the hands' heights
-- swapping halfway.
local drill = {}
local bs = {5, 3, 1, 3, 5, 3, 1, 3}
for f = 1, 8 do
  local b = bs[f]
  local t = (f - 1) / 8
  local y1, y2 = -15, -13
  if f > 4 then y1, y2 = -13, -15 end
  drill[f] = W(fly, {turn = t, arms = {{-b - 1, y1}, {b + 1, y2}}, legs = {{-1, 16}, {1, 16}},
                     eyes = "squint", mouth = "grin", brows = "angry",
                     antenna = {math.floor(-3 * math.sin(t * 2 * math.pi) + 0.5), -2}})
end
pose("specialJump02", 7, drill)

-- Landing tumble: one quick roll, limbs tucked.
local tuck = W(base, {body = body(0, 0, 8, 8), arms = {{-7, 5}, {7, 5}}, legs = {{-3, 11}, {3, 11}},
                      eyes = "closed", mouth = "o", antenna = {0, -3}})
pose("spin01", 7, {W(tuck, {tilt = 0}), W(tuck, {tilt = 120}), W(tuck, {tilt = 240})})

-- Death: the limbs are separate rectangles drawn by the game, so only the
-- stunned body is here.
pose("death01", 7, {
  W(base, {arms = false, legs = false, eyes = "x", mouth = "open", brows = "worried", antenna = {4, -2}}),
})

-- Peeking round a corner.
pose("corner01", 7, {
  W(base, {tilt = -12, arms = {{-10, -4}, {-9, 2}}, eyes = "open", look = {-1, 0}, mouth = "o",
           brows = "up", faceDx = -1, antenna = {-3, -3}}),
})

-- Hard at work at a console: hands alternate.
pose("working01", 7, {
  W(base, {arms = {{-6, 5}, {7, 7}}, eyes = "open", look = {0, 1}, mouth = "tongue", brows = "up"}),
  W(base, {arms = {{-7, 7}, {6, 5}}, eyes = "open", look = {0, 1}, mouth = "tongue", brows = "up",
           body = body(0, 1.5, 8.2, 7.8)}),
})

-- Captives: floating in their bubble (six layers, no glow).
local float = W(base, {arms = {{-11, 3}, {11, 3}}, legs = {{-5, 13}, {5, 13}}, eyes = "open", look = {0, -1},
                       mouth = "o", brows = "worried", antenna = {2, -4}})
pose("float01", 6, {
  W(float, {}),
  W(float, {body = body(0, 0, 8, 8), arms = {{-11, 1}, {11, 1}}, legs = {{-5, 12}, {5, 12}}, antenna = {3, -3}}),
})
local paddle = {}
for f = 1, 8 do
  local a = (f - 1) / 8 * 2 * math.pi
  local s, c = math.sin(a), math.cos(a)
  paddle[f] = W(float, {body = body(0, math.floor(0.5 + s), 8, 8),
                        arms = {{-11 + c, 2 - 3 * s}, {11 - c, 2 + 3 * s}},
                        legs = {{-4 - s, 13 + c}, {4 + s, 13 - c}},
                        eyes = f % 4 == 0 and "closed" or "open", mouth = "wavy",
                        antenna = {math.floor(0.5 + 2 * c), -4}})
end
pose("float02", 6, paddle)

-- Shocked by the cage: rigid, jittering, eyes popping.
local shock = {}
local jx = {0, 1, -1, 1, 0, -1, 1}
local jy = {0, -1, 0, 1, -1, 0, 1}
for f = 1, 7 do
  local open = f % 2 == 1
  shock[f] = W(base, {body = body(jx[f], jy[f], open and 8.5 or 7.8, open and 7.8 or 8.5),
                      arms = {{-13 + jx[f], -6 + jy[f]}, {13 + jx[f], -6 - jy[f]}},
                      legs = {{-7 + jx[f], 14}, {7 + jx[f], 14}},
                      eyes = open and "wide" or "x", mouth = open and "grin" or "wavy",
                      brows = "up", antenna = {jx[f] * 2, -6}})
end
pose("floatShock01", 6, shock)

-- The canonical order of poses on the sheets.
M.order = {"stand01", "stand02", "squat01", "jump01", "jump02", "jump03", "specialJump01", "specialJump02",
           "spin01", "death01", "corner01", "working01", "float01", "float02", "floatShock01"}

-- Calls fn(name, layer, frameNumber, pose) for every frame of the listed poses.
function M.each(names, fn)
  for _, n in ipairs(names) do
    local p = M.poses[n]
    for l = 1, p.layers do
      for f, P in ipairs(p.frames) do fn(n, l, f, P) end
    end
  end
end

function M.frameName(pose, layer, f)
  return string.format("%sLayer%02dFrame%02d", pose, layer, f)
end

-- The colours of the first stage scheme, for contact-sheet previews.
M.previewColors = {"#F41D02", "#FFFFFF", "#FFFFFF", "#1b1a25", "#F41D02", "#26252D", "#5DF5FF"}

-- Draws frame f of a pose whole, every layer in the preview colours, centred
-- on (x, y) at scale s and turned by tilt degrees: the creature in a picture.
function M.drawFigure(name, f, x, y, s, tilt)
  local P = M.poses[name].frames[f]
  push()
  translate(x, y)
  rotate(tilt or 0)
  scale(s, s)
  for layer = 1, M.poses[name].layers do rig.draw(layer, P, 0, 0, M.previewColors[layer]) end
  pop()
end

return M
