object MainForm: TMainForm
  Left = 212
  Top = 118
  Width = 760
  Height = 520
  Caption = 'Invoice Desk'
  Color = clBtnFace
  Font.Name = 'Tahoma'
  Menu = MainMenu
  OldCreateOrder = False
  Position = poScreenCenter
  ShowHint = True
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object FilterPanel: TPanel
    Left = 0
    Top = 0
    Width = 752
    Height = 33
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 0
    object FilterLabel: TLabel
      Left = 8
      Top = 10
      Width = 30
      Height = 13
      Caption = '&Show:'
      FocusControl = FilterCombo
    end
    object FilterCombo: TComboBox
      Left = 48
      Top = 6
      Width = 185
      Height = 21
      Hint = 'Choose which invoices are listed'
      Style = csDropDownList
      ItemHeight = 13
      TabOrder = 0
      OnChange = FilterComboChange
      Items.Strings = (
        'All invoices'
        'Open invoices'
        'Overdue invoices'
        'Paid invoices')
    end
  end
  object InvoiceList: TListView
    Left = 0
    Top = 33
    Width = 752
    Height = 421
    Align = alClient
    Columns = <
      item
        Caption = 'Number'
        Width = 90
      end
      item
        Caption = 'Customer'
        Width = 220
      end
      item
        Caption = 'Date'
        Width = 80
      end
      item
        Caption = 'Due'
        Width = 80
      end
      item
        Alignment = taRightJustify
        Caption = 'Amount'
        Width = 90
      end
      item
        Caption = 'Status'
        Width = 150
      end>
    HideSelection = False
    MultiSelect = True
    ReadOnly = True
    RowSelect = True
    TabOrder = 1
    ViewStyle = vsReport
    OnDblClick = EditActionExecute
  end
  object StatusBar: TStatusBar
    Left = 0
    Top = 454
    Width = 752
    Height = 19
    Panels = <
      item
        Text = 'Ready'
        Width = 120
      end
      item
        Width = 180
      end
      item
        Width = 50
      end>
  end
  object MainMenu: TMainMenu
    Left = 280
    Top = 120
    object FileMenu: TMenuItem
      Caption = '&File'
      object OpenItem: TMenuItem
        Caption = '&Open Database...'
        Hint = 'Open another invoice database'
        ShortCut = 16463
        OnClick = OpenItemClick
      end
      object ExportItem: TMenuItem
        Caption = '&Export...'
        Hint = 'Save all invoices as a comma-separated file'
        OnClick = ExportItemClick
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object ExitItem: TMenuItem
        Caption = 'E&xit'
        OnClick = ExitItemClick
      end
    end
    object InvoiceMenu: TMenuItem
      Caption = '&Invoice'
      object NewItem: TMenuItem
        Action = NewAction
      end
      object EditItem: TMenuItem
        Action = EditAction
      end
      object DeleteItem: TMenuItem
        Action = DeleteAction
      end
      object N2: TMenuItem
        Caption = '-'
      end
      object PaidItem: TMenuItem
        Action = PaidAction
      end
    end
    object HelpMenu: TMenuItem
      Caption = '&Help'
      object ContentsItem: TMenuItem
        Caption = '&Contents'
        ShortCut = 112
      end
      object AboutItem: TMenuItem
        Caption = '&About Invoice Desk...'
        OnClick = AboutItemClick
      end
    end
  end
  object Actions: TActionList
    Left = 312
    Top = 120
    object NewAction: TAction
      Caption = '&New Invoice...'
      Hint = 'New invoice|Write a new invoice'
      ShortCut = 16462
      OnExecute = NewActionExecute
    end
    object EditAction: TAction
      Caption = '&Edit Invoice...'
      Hint = 'Edit invoice|Change the selected invoice'
      ShortCut = 13
      OnExecute = EditActionExecute
    end
    object DeleteAction: TAction
      Caption = '&Delete'
      Hint = 'Delete|Delete the selected invoices'
      ShortCut = 46
      OnExecute = DeleteActionExecute
    end
    object PaidAction: TAction
      Caption = 'Mark as &Paid'
      Hint = 'Mark as paid|Record that the selected invoice has been paid'
      ShortCut = 16464
      OnExecute = PaidActionExecute
    end
  end
  object OpenDialog: TOpenDialog
    DefaultExt = 'mdb'
    Filter = 'Invoice databases (*.mdb)|*.mdb|All files (*.*)|*.*'
    Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]
    Title = 'Open Invoice Database'
    Left = 344
    Top = 120
  end
  object SaveDialog: TSaveDialog
    DefaultExt = 'csv'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
    Title = 'Export Invoices'
    Left = 376
    Top = 120
  end
  object Connection: TADOConnection
    ConnectionString = 
      'Provider=Jet.OLEDB.4.0;Data Source=invoices.mdb;Persist Security In' +
      'fo=False'
    LoginPrompt = False
    Left = 408
    Top = 120
  end
end
