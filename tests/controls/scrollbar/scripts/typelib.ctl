# What the library publishes: the type library, its enumerations, the class, both interfaces with
# their members in slot order, the toolbox bitmap.
#> changed PictureBackground
#> changed PictureRight
#> changed PictureLeft
#> changed PictureThumb
typelib
#> library Pelorin 1.0 lcid 0x0409 {522E75BD-A4FB-4DE4-AD7F-2773F5C188E7} "Pelorin"
#> enum eThumbAlign eAlignLeft=0 eAlignCenter=1 eAlignRight=2 eAlignTop=3 eAlignMiddle=4 eAlignBottom=5
#> enum BorderStyle BorderNone=0 Border3D=1
#> class gsbScrollBar {BC5614CD-2106-4029-AF8B-4E0E66D5B3C3} control progid Pelorin.gsbScrollBar default _gsbScrollBar source __gsbScrollBar
#> interface _gsbScrollBar {07DE6DA4-1AD4-4C2D-B8AF-B8C5BDD9C2B0} dual hidden
#>   1 propput AutoSize 0x6803000D void (byref boolean vData)
#>   2 propget AutoSize 0x6803000D boolean ()
#>   3 propput ButtonsVisible 0x6803000C void (byref boolean vData)
#>   4 propget ButtonsVisible 0x6803000C boolean ()
#>   5 propget value 0x6803000B long ()
#>   6 propput value 0x6803000B void (byref long vData)
#>   7 propget SmallChange 0x6803000A long ()
#>   8 propput SmallChange 0x6803000A void (byref long vData)
#>   9 propget LargeChange 0x68030009 long ()
#>   10 propput LargeChange 0x68030009 void (byref long vData)
#>   11 propget ThumbAlignment 0x68030008 eThumbAlign ()
#>   12 propput ThumbAlignment 0x68030008 void (byref eThumbAlign vData)
#>   13 propget BackColor 0x68030007 OLE_COLOR ()
#>   14 propput BackColor 0x68030007 void (byref OLE_COLOR vData)
#>   15 propget PictureBackground 0x68030006 IPictureDisp ()
#>   16 propputref PictureBackground 0x68030006 void (IPictureDisp nwPic)
#>   17 propget PictureThumb 0x68030005 IPictureDisp ()
#>   18 propputref PictureThumb 0x68030005 void (IPictureDisp nwPic)
#>   19 propget PictureRight 0x68030004 IPictureDisp ()
#>   20 propputref PictureRight 0x68030004 void (IPictureDisp nwPic)
#>   21 propget PictureLeft 0x68030003 IPictureDisp ()
#>   22 propputref PictureLeft 0x68030003 void (IPictureDisp nwPic)
#>   23 propget Min 0x68030002 long ()
#>   24 propput Min 0x68030002 void (byref long vData)
#>   25 propget Max 0x68030001 long ()
#>   26 propput Max 0x68030001 void (byref long vData)
#>   27 propget Enabled 0x68030000 boolean ()
#>   28 propput Enabled 0x68030000 void (boolean New_Enabled)
#> interface __gsbScrollBar {5B905E82-AFE0-4A1E-81A4-C8AB14AAD9D2} dispinterface hidden
#>   method Change 0x00000001 void ()
#>   method Scroll 0x00000002 void ()
#> toolbox bitmap 16x15 4-bit
