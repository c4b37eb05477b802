# The settings window's bag of its level bar: the keys it holds, and the defaults of those it
# leaves out.
#! --bag tests/controls/scrollbar/scripts/levelBar.json
#> changed PictureBackground
#> changed PictureRight
#> changed PictureLeft
#> changed PictureThumb
get ThumbAlignment
#> ThumbAlignment = 4
get PictureBackground
#> PictureBackground = picture 200x14
get PictureRight
#> PictureRight = picture 4x14
get PictureLeft
#> PictureLeft = picture 4x14
get PictureThumb
#> PictureThumb = picture 20x8
get Min
#> Min = 1
get Max
#> Max = 3
get value
#> value = 1
get BackColor
#> BackColor = 12632256
get AutoSize
#> AutoSize = True
get ButtonsVisible
#> ButtonsVisible = True
get SmallChange
#> SmallChange = 1
get LargeChange
#> LargeChange = 10
get Enabled
#> Enabled = True
