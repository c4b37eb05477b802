# In a design tool no tooltip is ever made: not at the show, a later show or a resize.
#! --design --no-extender-tip
put ToolTipText "Загрузить"
#> changed ToolTipText
tooltip
#> tooltip = none
hide
show
size 3000 600
tooltip
#> tooltip = none
get ToolTipText
#> ToolTipText = "Загрузить"
