-- The timer blocks on their own, as the bombs were first tried out.
-- Nothing loads this sheet; the same art is on objectSprites.
sheet{ name = "objectSpritesTest", style = "pixel" }
require("objects").declare(require("objects").timerBlocks)
