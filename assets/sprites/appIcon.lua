-- The desktop icon: the creature mid-leap on a rounded square of deep sky.
-- One picture of 128 by 128, written by spritepack --image at the three
-- scales; the install uses the @2x one (256 by 256).
sheet{ name = "appIcon", style = "vector" }

local poses = require("poses")

frame("appIcon", 128, 128, function(w, h)
  linear(0, h, w, 0, {{0, "#ff6f91"}, {0.5, "#2c3e9e"}, {1, "#1d2670"}})
  rrect(4, 4, w - 8, h - 8, 24)
  color("#fff3b0", 0.25)
  circle(w / 2, h / 2, 40)
  poses.drawFigure("jump03", 1, w / 2, h / 2 + 4, 2.2, -20)
end)
