# Keys stored in capitals or in lower case answer the control's reads in mixed case.
#! --no-extender-tip --bag tests/controls/flatbutton/scripts/mixedCase.json
#> changed PictureUp
#> changed PictureDown
#> changed PictureFlat
get ButtonsVisible
#> ButtonsVisible = False
get Enabled
#> Enabled = False
get AutoSize
#> AutoSize = True
get ToolTipText
#> ToolTipText = "Ещё раз"
tooltip
#> tooltip = "Ещё раз" 0 0 100 25
save -
#> {
#>     "Visible": false,
#>     "AutoSize": true,
#>     "Enabled": false,
#>     "ToolTipText": "Ещё раз",
#>     "_extentx": 1500,
#>     "_extenty": 375
#> }
