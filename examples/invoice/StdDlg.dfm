object StandardDialog: TStandardDialog
  Left = 300
  Top = 200
  BorderStyle = bsDialog
  Caption = 'Dialog'
  ClientHeight = 240
  ClientWidth = 360
  Font.Name = 'Tahoma'
  Position = poOwnerFormCenter
  OnCloseQuery = FormCloseQuery
  PixelsPerInch = 96
  TextHeight = 13
  object Bevel: TBevel
    Left = 8
    Top = 192
    Width = 344
    Height = 2
    Shape = bsTopLine
  end
  object OkButton: TButton
    Left = 116
    Top = 204
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 0
  end
  object CancelButton: TButton
    Left = 196
    Top = 204
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 1
  end
  object HelpButton: TButton
    Left = 276
    Top = 204
    Width = 75
    Height = 25
    Caption = '&Help'
    TabOrder = 2
    OnClick = HelpButtonClick
  end
end
