object AboutBox: TAboutBox
  Left = 320
  Top = 180
  BorderStyle = bsDialog
  Caption = 'About Invoice Desk'
  ClientHeight = 268
  ClientWidth = 352
  Font.Name = 'Tahoma'
  Position = poOwnerFormCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Logo: TImage
    Left = 12
    Top = 12
    Width = 32
    Height = 32
    Picture.Data = {
      07544269746D617066000000424D660000000000000036000000280000000400
      000004000000010018000000000030000000130B0000130B0000000000000000
      0000F8F0E8C06020F8F0E8C06020C06020F8F0E8C06020F8F0E8F8F0E8C06020
      F8F0E8C06020C06020F8F0E8C06020F8F0E8}
    Stretch = True
  end
  object ProductLabel: TLabel
    Left = 56
    Top = 12
    Caption = 'Invoice Desk'
    Font.Height = -16
    Font.Name = 'Tahoma'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object VersionLabel: TLabel
    Left = 56
    Top = 36
    Caption = 'Version 1.0'
  end
  object CopyrightLabel: TLabel
    Left = 56
    Top = 54
    Caption = 'Copyright '#169' 2026 Fictional Software'
  end
  object WebLabel: TLabel
    Left = 56
    Top = 72
    Cursor = crHandPoint
    Hint = 'Visit the Invoice Desk home page'
    Caption = 'https://invoicedesk.example.com/'
    Font.Color = clBlue
    Font.Style = [fsUnderline]
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
  end
  object LicenseMemo: TMemo
    Left = 12
    Top = 100
    Width = 328
    Height = 120
    Color = clBtnFace
    Lines.Strings = (
      'This program is sample software.'
      ''
      'You may use it to keep track of your own invoices, but it comes '
      'without any warranty: check every invoice before you send it.'
      ''
      'Bug reports and ideas are always welcome.')
    ReadOnly = True
    ScrollBars = ssVertical
    TabOrder = 1
  end
  object OkButton: TButton
    Left = 265
    Top = 232
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 0
  end
end
