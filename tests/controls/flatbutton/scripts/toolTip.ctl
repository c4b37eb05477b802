# Where the host's extender has no ToolTipText the control keeps the text; the first show
# registers it, later resizes move the rectangle, later texts change only the property.
#! --no-extender-tip --bag tests/controls/flatbutton/scripts/toolTipText.json
#> changed PictureUp
#> changed PictureDown
#> changed PictureFlat
tooltip
#> tooltip = "Начать игру" 0 0 100 25
size 3000 600
tooltip
#> tooltip = "Начать игру" 0 0 200 40
put ToolTipText "Выход"
#> changed ToolTipText
get ToolTipText
#> ToolTipText = "Выход"
tooltip
#> tooltip = "Начать игру" 0 0 200 40
save -
#> {
#>     "ToolTipText": "Выход",
#>     "_extentx": 3000,
#>     "_extenty": 600
#> }
