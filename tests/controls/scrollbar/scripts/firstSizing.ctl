# A new instance placed by a design tool: the first layout pass gives it the standard height of
# 315 twips and eAlignMiddle; the 240 x 315 buttons sit at both ends and the 315 x 315 thumb at
# the top. Nothing is raised or notified.
#! --design
geometry
#> - 0 0 4800 315 visible
#> picBG 0 0 4800 315 visible
#> picLeft 0 0 240 315 visible
#> picRight 4560 0 240 315 visible
#> picTHUMB 240 0 315 315 visible
get ThumbAlignment
#> ThumbAlignment = 4
get PictureLeft
#> PictureLeft = picture 16x21
get PictureRight
#> PictureRight = picture 16x21
get PictureThumb
#> PictureThumb = picture 21x21
get PictureBackground
#> PictureBackground = none
get BackColor
#> BackColor = 12632256
# The first sizing happens once: afterwards the host sizes it as it likes.
size 3000 600
geometry
#> - 0 0 3000 600 visible
#> picBG 0 0 3000 600 visible
#> picLeft 0 142.5 240 315 visible
#> picRight 2760 142.5 240 315 visible
#> picTHUMB 240 142.5 315 315 visible
