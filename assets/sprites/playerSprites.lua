-- The hero's poses: seven tinted layers per frame (six for the captive
-- poses), nearest-filtered pixel art drawn by the Tumbit rig.
sheet{ name = "playerSprites", style = "pixel" }

local rig = require("tumbit")
local poses = require("poses")

poses.each(poses.order, function(name, layer, f, P)
  local p = rig.with(P, {pixel = true})
  frame(poses.frameName(name, layer, f), poses.box, poses.box, function(w, h) rig.draw(layer, p, w, h) end)
end)

-- Contact-sheet previews: every frame composed in the first stage's colours.
for _, name in ipairs(poses.order) do
  local p = poses.poses[name]
  for f = 1, #p.frames do
    local layers = {}
    for l = 1, p.layers do layers[#layers + 1] = {poses.frameName(name, l, f), poses.previewColors[l]} end
    preview(name .. " " .. f, layers)
  end
end
