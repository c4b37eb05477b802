# What the library publishes: the type library, the class, both interfaces with their members in
# slot order, the toolbox bitmap.
#> changed PictureUp
#> changed PictureDown
#> changed PictureFlat
typelib
#> library Tavisk 1.0 lcid 0x0409 {0E33400C-DBF6-4BCF-8DA4-077ED0F3C9B7} "Tavisk"
#> class FButton {2601DCAC-81B7-4855-8C14-F4E428C05B1B} control progid Tavisk.FButton default _FButton source __FButton
#> interface _FButton {785A9B84-A524-4571-9B0A-3778980204DD} dual hidden
#>   1 propget ToolTipText 0x68030007 BSTR ()
#>   2 propput ToolTipText 0x68030007 void (BSTR New_ToolTipText)
#>   3 propput AutoSize 0x68030006 void (byref boolean vData)
#>   4 propget AutoSize 0x68030006 boolean ()
#>   5 propput ButtonsVisible 0x68030005 void (byref boolean vData)
#>   6 propget ButtonsVisible 0x68030005 boolean ()
#>   7 propget Enabled 0x68030004 boolean ()
#>   8 propput Enabled 0x68030004 void (boolean New_Enabled)
#>   9 propget PictureFlat 0x68030003 IPictureDisp ()
#>   10 propputref PictureFlat 0x68030003 void (IPictureDisp nwPic)
#>   11 propget PictureUp 0x68030002 IPictureDisp ()
#>   12 propputref PictureUp 0x68030002 void (IPictureDisp nwPic)
#>   13 propget PictureDown 0x68030001 IPictureDisp ()
#>   14 propputref PictureDown 0x68030001 void (IPictureDisp nwPic)
#>   15 propget hWnd 0x68030000 long ()
#> interface __FButton {1127D60E-597E-4781-A395-FAB509DED5A7} dispinterface hidden
#>   method Click 0x00000001 void ()
#> toolbox bitmap 16x15 24-bit
