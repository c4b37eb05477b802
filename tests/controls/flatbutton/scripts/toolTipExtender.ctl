# Where the host's extender offers ToolTipText the text lives there: the control's own copy stays
# empty and is not saved.
#! --bag tests/controls/flatbutton/scripts/extenderToolTip.json
#> changed PictureUp
#> changed PictureDown
#> changed PictureFlat
get ToolTipText
#> ToolTipText = "Меню"
tooltip
#> tooltip = "Меню" 0 0 100 25
put ToolTipText "Сохранить"
#> changed ToolTipText
get ToolTipText
#> ToolTipText = "Сохранить"
tooltip
#> tooltip = "Меню" 0 0 100 25
save -
#> {
#>     "_extentx": 1500,
#>     "_extenty": 375,
#>     "_tooltiptext": "Сохранить"
#> }
